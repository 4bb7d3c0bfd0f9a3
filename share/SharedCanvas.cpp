#include "share/SharedCanvas.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

namespace tivorel {

namespace {

// A small strict reader: every failed read marks the whole document as failed.
class SharedFieldReader
{
public:
    bool ok = true;

    QJsonValue required(const QJsonObject& o, const char* key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            ok = false;
        return v;
    }
    static bool present(const QJsonObject& o, const char* key)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        return !v.isUndefined() && !v.isNull();
    }

    QString string(const QJsonValue& v)
    {
        if (!v.isString())
            ok = false;
        return v.toString();
    }
    QString requiredString(const QJsonObject& o, const char* key) { return string(required(o, key)); }
    QString stringOr(const QJsonObject& o, const char* key, const QString& fallback)
    {
        return present(o, key) ? string(o.value(QLatin1String(key))) : fallback;
    }
    std::optional<QString> optionalString(const QJsonObject& o, const char* key)
    {
        return present(o, key) ? std::optional(string(o.value(QLatin1String(key)))) : std::nullopt;
    }
    bool boolean(const QJsonValue& v)
    {
        if (!v.isBool())
            ok = false;
        return v.toBool();
    }
    double number(const QJsonValue& v)
    {
        if (!v.isDouble())
            ok = false;
        return v.toDouble();
    }
    qint64 integer(const QJsonValue& v)
    {
        const double d = v.toDouble();
        if (!v.isDouble() || d != double(qint64(d)))
            ok = false;
        return qint64(d);
    }
    QUuid uuid(const QJsonValue& v)
    {
        const QUuid id = QUuid::fromString(v.toString());
        if (!v.isString() || id.isNull())
            ok = false;
        return id;
    }
    // ISO 8601 in whole seconds; fractional seconds do not read.
    Timestamp date(const QJsonValue& v)
    {
        static const QRegularExpression pattern(
            QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
        const QString text = v.toString();
        const QDateTime d = QDateTime::fromString(text, Qt::ISODate);
        if (!v.isString() || !pattern.match(text).hasMatch() || !d.isValid())
            ok = false;
        return fromDateTime(d);
    }
    QJsonObject object(const QJsonValue& v)
    {
        if (!v.isObject())
            ok = false;
        return v.toObject();
    }
    QJsonArray array(const QJsonValue& v)
    {
        if (!v.isArray())
            ok = false;
        return v.toArray();
    }
};

SharedFrame readFrame(SharedFieldReader& r, const QJsonObject& o)
{
    return {r.number(r.required(o, "x")), r.number(r.required(o, "y")), r.number(r.required(o, "width")),
            r.number(r.required(o, "height"))};
}

SharedCard readCard(SharedFieldReader& r, const QJsonObject& o)
{
    SharedCard c;
    c.id = r.uuid(r.required(o, "id"));
    const QJsonValue kind = r.required(o, "kind");
    if (const auto k = cardKindFromStoredText(kind.toString()); kind.isString() && k)
        c.kind = *k;
    else
        r.ok = false;
    c.title = r.stringOr(o, "title", {});
    c.text = r.stringOr(o, "text", {});
    c.source = r.stringOr(o, "source", {});
    if (SharedFieldReader::present(o, "tags")) {
        for (const QJsonValue& t : r.array(o.value(QLatin1String("tags"))))
            c.tags << r.string(t);
    }
    if (SharedFieldReader::present(o, "createdAt"))
        c.createdAt = r.date(o.value(QLatin1String("createdAt")));
    if (SharedFieldReader::present(o, "day"))
        c.day = r.integer(o.value(QLatin1String("day")));
    c.frame = readFrame(r, r.object(r.required(o, "frame")));
    if (SharedFieldReader::present(o, "groupID"))
        c.groupID = r.uuid(o.value(QLatin1String("groupID")));
    if (SharedFieldReader::present(o, "link")) {
        const QJsonObject l = r.object(o.value(QLatin1String("link")));
        c.link = SharedLink{r.requiredString(l, "url"), r.requiredString(l, "title"), r.requiredString(l, "summary"),
                            r.requiredString(l, "siteName"), r.optionalString(l, "thumbnailAssetID")};
    }
    if (SharedFieldReader::present(o, "attachment")) {
        const QJsonObject a = r.object(o.value(QLatin1String("attachment")));
        c.attachment = SharedAttachment{r.optionalString(a, "assetID"), r.requiredString(a, "filename"),
                                        r.integer(r.required(a, "byteCount")), r.requiredString(a, "mediaType")};
    }
    if (SharedFieldReader::present(o, "imageFit")) {
        const QJsonObject f = r.object(o.value(QLatin1String("imageFit")));
        c.imageFit = SharedImageFit{r.number(r.required(f, "scale")), r.number(r.required(f, "offsetX")),
                                    r.number(r.required(f, "offsetY"))};
    }
    if (SharedFieldReader::present(o, "isGuide"))
        c.isGuide = r.boolean(o.value(QLatin1String("isGuide")));
    return c;
}

// The lenient list: an entry that does not read is stepped over.
std::optional<QList<SharedConnection>> readConnections(const QJsonObject& o)
{
    if (!SharedFieldReader::present(o, "connections"))
        return std::nullopt;
    QList<SharedConnection> list;
    for (const QJsonValue& v : o.value(QLatin1String("connections")).toArray()) {
        SharedFieldReader r;
        const QJsonObject c = r.object(v);
        SharedConnection connection{r.uuid(r.required(c, "id")), r.uuid(r.required(c, "from")),
                                    r.uuid(r.required(c, "to")), r.optionalString(c, "label"),
                                    r.optionalString(c, "note")};
        if (r.ok)
            list << connection;
    }
    return list;
}

std::optional<QList<SharedRelativeDate>> readRelativeDates(const QJsonObject& o)
{
    if (!SharedFieldReader::present(o, "relativeDates"))
        return std::nullopt;
    QList<SharedRelativeDate> list;
    for (const QJsonValue& v : o.value(QLatin1String("relativeDates")).toArray()) {
        SharedFieldReader r;
        const QJsonObject d = r.object(v);
        SharedRelativeDate date{r.uuid(r.required(d, "card")), r.integer(r.required(d, "line")),
                                r.integer(r.required(d, "offset")), r.requiredString(d, "written")};
        if (r.ok)
            list << date;
    }
    return list;
}

}  // namespace

QString SharedAsset::path() const
{
    const QString extension = QFileInfo(filename).suffix().toLower();
    const bool plain = !extension.isEmpty() && extension.size() <= 10
        && std::all_of(extension.cbegin(), extension.cend(), [](QChar c) {
               return c.unicode() < 128 && (c.isLetterOrNumber());
           });
    return plain ? QStringLiteral("assets/%1.%2").arg(id, extension) : QStringLiteral("assets/%1").arg(id);
}

std::optional<SharedCanvas> SharedCanvas::fromJson(const QJsonObject& o)
{
    SharedFieldReader r;
    SharedCanvas canvas;
    canvas.format = r.requiredString(o, "format");
    if (SharedFieldReader::present(o, "publishedAt"))
        canvas.publishedAt = r.date(o.value(QLatin1String("publishedAt")));
    canvas.title = r.requiredString(o, "title");
    canvas.note = r.optionalString(o, "note");
    const QJsonObject settings = r.object(r.required(o, "settings"));
    canvas.settings.allowsIndexing = r.boolean(r.required(settings, "allowsIndexing"));
    canvas.settings.allowsDownload = r.boolean(r.required(settings, "allowsDownload"));
    if (SharedFieldReader::present(settings, "expiresAt"))
        canvas.settings.expiresAt = r.date(settings.value(QLatin1String("expiresAt")));
    canvas.settings.canvasURL = r.optionalString(settings, "canvasURL");
    for (const QJsonValue& v : r.array(r.required(o, "cards")))
        canvas.cards << readCard(r, r.object(v));
    for (const QJsonValue& v : r.array(r.required(o, "groups"))) {
        const QJsonObject g = r.object(v);
        SharedGroup group{r.uuid(r.required(g, "id")), r.requiredString(g, "name"), {},
                          r.integer(r.required(g, "colorIndex"))};
        for (const QJsonValue& id : r.array(r.required(g, "cardIDs")))
            group.cardIDs << r.uuid(id);
        canvas.groups << group;
    }
    for (const QJsonValue& v : r.array(r.required(o, "assets"))) {
        const QJsonObject a = r.object(v);
        canvas.assets << SharedAsset{r.requiredString(a, "id"), r.requiredString(a, "filename"),
                                     r.integer(r.required(a, "byteCount")), r.requiredString(a, "mediaType")};
    }
    canvas.author = r.optionalString(o, "author");
    canvas.kind = r.optionalString(o, "kind");
    if (SharedFieldReader::present(o, "revision"))
        canvas.revision = r.integer(o.value(QLatin1String("revision")));
    if (SharedFieldReader::present(o, "panel")) {
        const QJsonObject p = r.object(o.value(QLatin1String("panel")));
        canvas.panel = SharedPanel{r.requiredString(p, "name"), r.optionalString(p, "guide"),
                                   r.object(r.required(p, "spec"))};
    }
    canvas.connections = readConnections(o);
    canvas.relativeDates = readRelativeDates(o);
    if (!r.ok)
        return std::nullopt;
    return canvas;
}

bool ShareFormat::isSafeAssetPath(const QString& path)
{
    if (!path.startsWith(QLatin1String("assets/")) || path.size() > 200)
        return false;
    const QStringList pieces = path.split(u'/');
    if (pieces.size() != 2)
        return false;
    const QString& name = pieces[1];
    if (name.isEmpty() || name.startsWith(u'.'))
        return false;
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' || u == '-'
            || u == '_';
    });
}

}  // namespace tivorel
