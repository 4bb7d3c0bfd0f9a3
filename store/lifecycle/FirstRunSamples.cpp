#include "store/lifecycle/FirstRunSamples.h"

#include "app/WaitingHooks.h"
#include "platform/Clock.h"

namespace tivorel {

namespace {

QList<FirstRunSamples::Sample> englishSamples()
{
    using S = FirstRunSamples;
    return {
        {QStringLiteral("Drag me.md"), S::Text{QStringLiteral("# Drag me\nPick this card up and put it anywhere.\nCards stay where you leave them.")}},
        {QStringLiteral("To-do.md"),
         S::Text{QStringLiteral("# To-do\n- [ ] Move a card\n- [ ] Right-click one to give it a color\n- [x] Find this canvas")},
         QStringLiteral("todo")},
        {QStringLiteral("Groceries.md"),
         S::Text{QStringLiteral("# Groceries\n| What | How many |\n| --- | --- |\n| Apples | 6 |\n| Bread | 1 |\n| Coffee | 1 bag |")}},
        {QStringLiteral("A bit of code.md"),
         S::Text{QStringLiteral("# A bit of code\n```python\nfor day in [\"Sat\", \"Sun\"]:\n    print(\"Rest on\", day)\n```")}},
        {QStringLiteral("Sunset.jpg"), S::Resource{QStringLiteral("sunset"), QStringLiteral("jpg")}},
        {QStringLiteral("Tivorel.webloc"), S::Webloc{S::siteAddress}},
        {QStringLiteral("Cheat sheet.pdf"), S::Resource{QStringLiteral("cheatsheet-en"), QStringLiteral("pdf")}},
        {QStringLiteral("Ask AI.md"),
         S::Text{QStringLiteral("# Ask AI\nSelect a few cards and ask what they have in common.")},
         std::nullopt, 5},
        {QStringLiteral("Give a canvas a tint.md"),
         S::Text{QStringLiteral("# Give a canvas a tint\nRight-click the canvas in the sidebar and choose a look.")}},
    };
}

QList<FirstRunSamples::Sample> chineseSamples()
{
    using S = FirstRunSamples;
    return {
        {QStringLiteral("拖我试试.md"), S::Text{QStringLiteral("# 拖我试试\n把这张卡拿起来，放到哪儿都行。\n放下后它就待在那儿。")}},
        {QStringLiteral("待办.md"), S::Text{QStringLiteral("# 待办\n- [ ] 挪一张卡\n- [ ] 右键一张卡，换个颜色\n- [x] 找到这块画布")},
         QStringLiteral("todo")},
        {QStringLiteral("周末要买的.md"),
         S::Text{QStringLiteral("# 周末要买的\n| 东西 | 数量 |\n| --- | --- |\n| 苹果 | 6 |\n| 面包 | 1 |\n| 咖啡豆 | 1 袋 |")}},
        {QStringLiteral("一小段代码.md"),
         S::Text{QStringLiteral("# 一小段代码\n```python\nfor day in [\"周六\", \"周日\"]:\n    print(\"休息\", day)\n```")}},
        {QStringLiteral("日落.jpg"), S::Resource{QStringLiteral("sunset"), QStringLiteral("jpg")}},
        {QStringLiteral("Tivorel.webloc"), S::Webloc{S::siteAddress}},
        {QStringLiteral("速查.pdf"), S::Resource{QStringLiteral("cheatsheet-zh"), QStringLiteral("pdf")}},
        {QStringLiteral("交给 AI.md"), S::Text{QStringLiteral("# 交给 AI\n选几张卡，问问它们有什么共同点。")}, std::nullopt, 5},
        {QStringLiteral("给画布换个底色.md"), S::Text{QStringLiteral("# 给画布换个底色\n在侧栏里右键画布，挑一个底色。")}},
    };
}

// Samples that teach a feature this build does not have yet; each stays out while its hook
// waits, so the practice canvas promises only what works.
struct Teaching
{
    QStringView file;
    std::string_view hook;
};
constexpr Teaching kTeaching[] = {
    {u"Ask AI.md", "FirstRunSamples::askAI"},
    {u"交给 AI.md", "FirstRunSamples::askAI"},
    {u"Give a canvas a tint.md", "FirstRunSamples::canvasTint"},
    {u"给画布换个底色.md", "FirstRunSamples::canvasTint"},
};

bool teachesWhatIsNotBuilt(const FirstRunSamples::Sample& sample)
{
    for (const Teaching& teaching : kTeaching)
        if (sample.file == teaching.file && !featureAwaitedBy(teaching.hook).empty())
            return true;
    return false;
}

}  // namespace

QList<FirstRunSamples::Sample> FirstRunSamples::samples(ResolvedLanguage language, bool phone)
{
    const bool english = language == ResolvedLanguage::english;
    QList<Sample> list = english ? englishSamples() : chineseSamples();
    list.removeIf(teachesWhatIsNotBuilt);
    if (phone) {
        if (english)
            list.append({QStringLiteral("On your iPhone.md"),
                         Text{QStringLiteral("# On your iPhone\nGet the [phone app](https://tivorel.app/phone) and send things here from anywhere.")},
                         std::nullopt, 5});
        else
            list.append({QStringLiteral("放到手机上.md"),
                         Text{QStringLiteral("# 放到手机上\n装上[手机版](https://tivorel.app/phone)，在哪儿看到什么都能放进来。")},
                         std::nullopt, 5});
    }
    return list;
}

QPointF FirstRunSamples::position(int index, int columns)
{
    if (columns <= 0)
        columns = 1;
    const int column = index % columns;
    const int row = index / columns;
    return {origin.x() + (cardSize.width() + spacing) * column, origin.y() + (spacing + cardSize.height()) * row};
}

QString FirstRunSamples::welcomeBody(ResolvedLanguage language)
{
    if (language == ResolvedLanguage::english)
        return QStringLiteral("# Put in something of yours first\nPaste with Ctrl+V, drag it in, or double-click empty space.");
    return QStringLiteral("# 先放一样你自己的东西进来\nCtrl+V 粘贴、拖进来，或双击空白处新建一张。");
}

QList<VelmCard> FirstRunSamples::welcomeCards(ResolvedLanguage language)
{
    return {VelmCard{.id = QUuid::createUuid(),
                     .kind = CardKind::text,
                     .body = welcomeBody(language),
                     .createdAt = Clock::now(),
                     .x = 70,
                     .y = 150,
                     .width = 300,
                     .height = 170,
                     .createdBy = CardAuthor::system}};
}

}  // namespace tivorel
