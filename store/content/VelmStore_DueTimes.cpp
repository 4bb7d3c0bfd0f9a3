#include "store/content/VelmStore_DueTimes.h"

#include "app/Localization.h"
#include "platform/Timestamp.h"
#include "relations/CardProperties.h"
#include "store/content/CardContentHost.h"
#include "store/content/VelmStore_CardCopying.h"
#include "store/content/VelmStore_CardProperties.h"

#include <QSet>
#include <QSettings>

#include <algorithm>

namespace tivorel {

namespace {

constexpr const char* kDueHandled = "dueHandled";
constexpr const char* kHandTimes = "handTimes";

}  // namespace

VelmStore_DueTimes::VelmStore_DueTimes(CardContentHost& store, QSettings& defaults,
                                       std::function<bool(const VelmCard&)> isDone, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_defaults(defaults)
    , m_isDone(std::move(isDone))
{
}

QHash<QUuid, QString> VelmStore_DueTimes::readGroup(const char* group) const
{
    // One entry per card, so one unreadable entry never loses the others.
    QHash<QUuid, QString> entries;
    m_defaults.beginGroup(QLatin1String(group));
    const QStringList keys = m_defaults.childKeys();
    for (const QString& key : keys) {
        const QUuid id = QUuid::fromString(key);
        const QVariant value = m_defaults.value(key);
        if (id.isNull() || value.typeId() != QMetaType::QString)
            continue;
        entries.insert(id, value.toString());
    }
    m_defaults.endGroup();
    return entries;
}

void VelmStore_DueTimes::writeGroup(const char* group, const QHash<QUuid, QString>& entries)
{
    m_defaults.beginGroup(QLatin1String(group));
    m_defaults.remove(QString());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        m_defaults.setValue(it.key().toString(QUuid::WithoutBraces), it.value());
    m_defaults.endGroup();
}

QHash<QUuid, QString> VelmStore_DueTimes::handledKeys() const
{
    return readGroup(kDueHandled);
}

bool VelmStore_DueTimes::markHandled(const QUuid& id, const QString& key)
{
    QHash<QUuid, QString> handled = readGroup(kDueHandled);
    if (handled.value(id) == key)
        return false;
    handled.insert(id, key);
    // A key is overwritten by the card's next one but never removed with the card, so keys of
    // cards that are gone for good are dropped here rather than kept for ever.
    QSet<QUuid> present;
    for (const VelmCard& card : m_store.cards())
        present.insert(card.id);
    handled.removeIf([&present](const auto& entry) { return !present.contains(entry.key()); });
    writeGroup(kDueHandled, handled);
    return true;
}

std::optional<QString> VelmStore_DueTimes::handTime(const VelmCard& card) const
{
    if (card.kind == CardKind::text) {
        const CardProperties::Times times = CardProperties::times(card.body);
        if (const auto it = times.constFind(TimeRecognizer::setByHandKey); it != times.cend())
            return it.value();
        return std::nullopt;
    }
    const QHash<QUuid, QString> hand = readGroup(kHandTimes);
    if (const auto it = hand.constFind(card.id); it != hand.cend())
        return it.value();
    return std::nullopt;
}

std::optional<TimeRecognizer::RecognizedTime> VelmStore_DueTimes::dueTime(const VelmCard& card, const QDateTime& now,
                                                                          const QTimeZone& zone) const
{
    const QDateTime limit = QDateTime(now.toTimeZone(zone).date(), QTime(0, 0), zone).addDays(1);
    QList<TimeRecognizer::RecognizedTime> candidates;
    if (card.kind == CardKind::text) {
        if (card.timesQuiet.value_or(false))
            return std::nullopt;
        candidates = TimeRecognizer::times(card.body, CardProperties::times(card.body),
                                           toDateTime(card.createdAt).toTimeZone(zone), zone);
    } else if (const auto hand = handTime(card)) {
        if (const auto recorded = TimeRecognizer::recordedDate(*hand, zone))
            candidates.append({TimeRecognizer::setByHandKey, {TimeRecognizer::notFound, 0}, recorded->first,
                               recorded->second});
    }
    std::optional<TimeRecognizer::RecognizedTime> due;
    for (const TimeRecognizer::RecognizedTime& time : std::as_const(candidates)) {
        if (time.date < limit && (!due || time.date > due->date))
            due = time;
    }
    return due;
}

QString VelmStore_DueTimes::dueKey(const TimeRecognizer::RecognizedTime& time, const QTimeZone& zone)
{
    const QDateTime local = time.date.toTimeZone(zone);
    QString key = QString::asprintf("%04d-%02d-%02d", local.date().year(), local.date().month(), local.date().day());
    if (time.hasClock)
        key += QString::asprintf(" %02d:%02d", local.time().hour(), local.time().minute());
    return key;
}

QList<VelmStore_DueTimes::DueCard> VelmStore_DueTimes::dueCards(const std::optional<QUuid>& canvas,
                                                                const QDateTime& now, const QTimeZone& zone) const
{
    const QHash<QUuid, QString> handled = readGroup(kDueHandled);
    QList<DueCard> due;
    for (const VelmCard& card : m_store.cards()) {
        if (card.boardID != canvas || card.agentPending.value_or(false))
            continue;
        const auto time = dueTime(card, now, zone);
        if (!time)
            continue;
        const QString key = dueKey(*time, zone);
        if (handled.value(card.id) == key)
            continue;
        if (card.kind == CardKind::text && m_isDone && m_isDone(card))
            continue;
        due.append({card.id, VelmStore_CardCopying::baseTitle(card), time->date, time->hasClock, key});
    }
    std::stable_sort(due.begin(), due.end(), [](const DueCard& a, const DueCard& b) { return a.date > b.date; });
    return due;
}

void VelmStore_DueTimes::noteDueOpened(const QList<QUuid>& ids, const QDateTime& now)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    bool changed = false;
    for (const QUuid& id : ids) {
        const qsizetype index = indexOfCard(m_store.cards(), id);
        if (index < 0)
            continue;
        const auto time = dueTime(m_store.cards().at(index), now, zone);
        // A clock time later today has not come yet, so opening the card does not settle it.
        if (time && (time->date <= now || !time->hasClock))
            changed = markHandled(id, dueKey(*time, zone)) || changed;
    }
    if (changed)
        emit dueChanged();
}

void VelmStore_DueTimes::dismissDue(const QUuid& id, const QDateTime& now)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const qsizetype index = indexOfCard(m_store.cards(), id);
    if (index < 0)
        return;
    const auto time = dueTime(m_store.cards().at(index), now, zone);
    if (!time)
        return;
    markHandled(id, dueKey(*time, zone));
    if (time->text == TimeRecognizer::setByHandKey)
        setTimeByHand(id, std::nullopt);
    else
        emit dueChanged();
}

void VelmStore_DueTimes::setTimeByHand(const QUuid& id, const std::optional<QString>& time)
{
    const qsizetype index = indexOfCard(m_store.cards(), id);
    if (index < 0)
        return;
    const VelmCard& card = m_store.cards().at(index);
    if (card.kind == CardKind::text) {
        CardProperties::Times times = CardProperties::times(card.body);
        if (time)
            times.insert(TimeRecognizer::setByHandKey, *time);
        else
            times.remove(TimeRecognizer::setByHandKey);
        m_store.cardProperties().setCardProperties(id, std::nullopt, times, L("改日期"));
        return;
    }
    QHash<QUuid, QString> hand = readGroup(kHandTimes);
    if (time)
        hand.insert(id, *time);
    else
        hand.remove(id);
    writeGroup(kHandTimes, hand);
    emit dueChanged();
}

}  // namespace tivorel
