#include "writing/document/WritingEmoji.h"

namespace tivorel {

namespace {

constexpr char32_t kCjkStart = 0x2E80;

struct Row {
    const char16_t* emoji;
    const char16_t* names;
};

// The emoji and their names, separated by single spaces.
constexpr Row kRows[] = {
    {u"\U0001F600", u"grin 笑 开心"},
    {u"\U0001F602", u"joy 笑哭 大笑"},
    {u"\U0001F642", u"smile 微笑"},
    {u"\U0001F609", u"wink 眨眼"},
    {u"\U0001F60D", u"love 喜欢 花痴"},
    {u"\U0001F914", u"thinking 思考 想想"},
    {u"\U0001F605", u"sweat 汗 尴尬"},
    {u"\U0001F62D", u"cry 哭 大哭"},
    {u"\U0001F621", u"angry 生气 愤怒"},
    {u"\U0001F634", u"sleep 睡觉 困"},
    {u"\U0001F92F", u"mindblown 震惊 炸裂"},
    {u"\U0001F60E", u"cool 酷 墨镜"},
    {u"\U0001F973", u"party 派对 庆祝"},
    {u"\U0001F64F", u"pray 拜托 感谢"},
    {u"\U0001F44D", u"thumbsup 赞 好"},
    {u"\U0001F44E", u"thumbsdown 踩 不好"},
    {u"\U0001F44F", u"clap 鼓掌"},
    {u"\U0001F64C", u"raised 欢呼"},
    {u"\U0001F440", u"eyes 看 眼睛"},
    {u"\U0001F4AA", u"muscle 加油 力量"},
    {u"\u270C\uFE0F", u"victory 胜利 耶"},
    {u"\U0001F449", u"point 指 这里"},
    {u"\u2764\uFE0F", u"heart 爱心 心"},
    {u"\U0001F494", u"broken 心碎"},
    {u"\U0001F525", u"fire 火 热门"},
    {u"\u2728", u"sparkles 闪亮 亮点"},
    {u"\u2B50\uFE0F", u"star 星星 收藏"},
    {u"\U0001F31F", u"glow 闪耀"},
    {u"\U0001F4A1", u"bulb idea 灯泡 想法 点子"},
    {u"\U0001F9E0", u"brain 大脑 脑子"},
    {u"\U0001F3AF", u"target 目标 靶心"},
    {u"\U0001F680", u"rocket 火箭 发布"},
    {u"\U0001F4CC", u"pin 图钉 置顶"},
    {u"\U0001F4CD", u"location 位置 地点"},
    {u"\U0001F4DD", u"memo note 笔记 记录"},
    {u"\U0001F4DA", u"books 书 书籍"},
    {u"\U0001F4D6", u"book 阅读 读书"},
    {u"\U0001F4CE", u"clip 回形针 附件"},
    {u"\U0001F4C5", u"calendar 日历 日期"},
    {u"\u23F0", u"alarm 闹钟 提醒"},
    {u"\u23F3", u"hourglass 沙漏 等待"},
    {u"\U0001F550", u"clock 时钟 时间"},
    {u"\u2705", u"check done 完成 对"},
    {u"\u2611\uFE0F", u"checkbox 勾选 复选"},
    {u"\u274C", u"cross 错 叉"},
    {u"\u26A0\uFE0F", u"warning 警告 注意"},
    {u"\u2757", u"exclamation 感叹号 重要"},
    {u"\u2753", u"question 问号 疑问"},
    {u"\U0001F4AC", u"speech 对话 评论"},
    {u"\U0001F5E3\uFE0F", u"speak 说话 发言"},
    {u"\U0001F4C8", u"chart up 增长 上涨"},
    {u"\U0001F4C9", u"chart down 下降 下跌"},
    {u"\U0001F4CA", u"bar 柱状图 统计"},
    {u"\U0001F4B0", u"money 钱 收入"},
    {u"\U0001F4B8", u"spend 花钱 支出"},
    {u"\U0001F3C6", u"trophy 奖杯 冠军"},
    {u"\U0001F389", u"tada 撒花 恭喜"},
    {u"\U0001F381", u"gift 礼物"},
    {u"\U0001F511", u"key 钥匙 关键"},
    {u"\U0001F512", u"lock 锁 私密"},
    {u"\U0001F50D", u"search 搜索 查找"},
    {u"\U0001F517", u"link 链接"},
    {u"\U0001F6E0\uFE0F", u"tools 工具"},
    {u"\u2699\uFE0F", u"gear 齿轮 设置"},
    {u"\U0001F9E9", u"puzzle 拼图"},
    {u"\U0001F9EA", u"test 测试 实验"},
    {u"\U0001F41B", u"bug 虫子 问题"},
    {u"\U0001F4BB", u"laptop 电脑 笔记本"},
    {u"\U0001F4F1", u"phone 手机"},
    {u"\U0001F5A5\uFE0F", u"desktop 台式机 显示器"},
    {u"\u2615\uFE0F", u"coffee 咖啡"},
    {u"\U0001F375", u"tea 茶"},
    {u"\U0001F37A", u"beer 啤酒"},
    {u"\U0001F354", u"burger 汉堡"},
    {u"\U0001F3E0", u"home 家 房子"},
    {u"\U0001F3E2", u"office 办公室 公司"},
    {u"\u2708\uFE0F", u"plane 飞机 出差"},
    {u"\U0001F697", u"car 汽车 开车"},
    {u"\U0001F308", u"rainbow 彩虹"},
    {u"\u2600\uFE0F", u"sun 太阳 晴天"},
    {u"\U0001F319", u"moon 月亮 晚上"},
    {u"\U0001F327\uFE0F", u"rain 下雨 雨"},
    {u"\U0001F331", u"seedling 发芽 成长"},
    {u"\U0001F333", u"tree 树"},
    {u"\U0001F338", u"blossom 花 樱花"},
    {u"\U0001F340", u"clover 幸运 四叶草"},
    {u"\U0001F431", u"cat 猫"},
    {u"\U0001F436", u"dog 狗"},
    {u"\U0001F984", u"unicorn 独角兽"},
    {u"\U0001F422", u"turtle 乌龟 慢"},
    {u"1\uFE0F\u20E3", u"one 一"},
    {u"2\uFE0F\u20E3", u"two 二"},
    {u"3\uFE0F\u20E3", u"three 三"},
    {u"\u27A1\uFE0F", u"right 右 向右"},
    {u"\u2B05\uFE0F", u"left 左 向左"},
    {u"\u2B06\uFE0F", u"up 上 向上"},
    {u"\u2B07\uFE0F", u"down 下 向下"},
    {u"\U0001F504", u"repeat 重复 刷新"},
    {u"\U0001F4AF", u"hundred 满分 一百"},
    {u"\U0001F195", u"new 新"},
    {u"\U0001F534", u"red 红色 红"},
    {u"\U0001F7E2", u"green 绿色 绿"},
    {u"\U0001F7E1", u"yellow 黄色 黄"},
    {u"\U0001F535", u"blue 蓝色 蓝"},
};

char32_t firstScalar(QStringView s)
{
    if (s.isEmpty())
        return 0;
    if (s[0].isHighSurrogate() && s.size() > 1 && s[1].isLowSurrogate())
        return QChar::surrogateToUcs4(s[0], s[1]);
    return s[0].unicode();
}

// Letters in the sense of the platform's letter set: letters and marks.
bool isLetter(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

}  // namespace

const QList<WritingEmoji::Entry>& WritingEmoji::all()
{
    static const QList<Entry> entries = [] {
        QList<Entry> list;
        for (const Row& row : kRows)
            list.append({QString::fromUtf16(row.emoji), QString::fromUtf16(row.names).split(u' ', Qt::SkipEmptyParts)});
        return list;
    }();
    return entries;
}

std::optional<WritingQuery> WritingEmoji::query(QStringView text, qsizetype caret)
{
    caret = std::clamp<qsizetype>(caret, 0, text.size());
    const qsizetype lineStart = text.first(caret).lastIndexOf(u'\n') + 1;
    const qsizetype floor = std::max(lineStart, caret - 24);
    qsizetype sign = -1;
    for (qsizetype i = caret - 1; i >= floor; --i) {
        if (text[i] == u':') {
            sign = i;
            break;
        }
    }
    if (sign < 0)
        return std::nullopt;
    if (sign > 0) {
        // A colon right after a word or a number (a clock time, an address) opens nothing.
        const char16_t before = text[sign - 1].unicode();
        if (before != u'\t' && before != u'\n' && before != u' ' && before <= kCjkStart)
            return std::nullopt;
    }
    const QStringView query = text.sliced(sign + 1, caret - sign - 1);
    if (query.isEmpty() || !isLetter(firstScalar(query)))
        return std::nullopt;
    for (const QChar c : query) {
        if (c.isSpace() || c == u':')
            return std::nullopt;
    }
    const qsizetype scalars = query.toUcs4().size();
    if (scalars < 2 && firstScalar(query) <= kCjkStart)
        return std::nullopt;
    return WritingQuery{{sign, caret - sign}, query.toString()};
}

QList<WritingEmoji::Entry> WritingEmoji::matches(const QString& query, int limit)
{
    const QString lowered = query.toLower();
    QList<Entry> result;
    QList<bool> taken(all().size(), false);
    for (qsizetype i = 0; i < all().size(); ++i) {
        for (const QString& name : all()[i].names) {
            if (name.toLower().startsWith(lowered)) {
                result.append(all()[i]);
                taken[i] = true;
                break;
            }
        }
    }
    for (qsizetype i = 0; i < all().size(); ++i) {
        if (taken[i])
            continue;
        for (const QString& name : all()[i].names) {
            if (name.toLower().contains(lowered)) {
                result.append(all()[i]);
                break;
            }
        }
    }
    if (limit >= 0 && result.size() > limit)
        result.resize(limit);
    return result;
}

}  // namespace tivorel
