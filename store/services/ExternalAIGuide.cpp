#include "store/services/ExternalAIGuide.h"

#include "store/persistence/DataFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace tivorel::ExternalAIGuide {

namespace {

// The text for adding cards, the base of the other two. Every byte counts: ownership of a
// file on disk is decided by exact equality.
const char* const kAddText = R"GUIDE(<!-- Tivorel guide, version 3. Tivorel updates this file when its rules change, unless you have edited it. -->
# Tivorel library — rules for AI agents

This folder is a Tivorel library. Each folder here is a canvas; each Markdown file in it is a card. The person reads and arranges these cards in the Tivorel app.

## Add a card
Create a **new** Markdown file inside an existing canvas folder, and write the whole file at once, starting with this header:

```markdown
---
tivorel: ai
by: <your name, e.g. Claude>
links:
  - to: <an existing card's path from the top of this library, e.g. 定价/访谈提纲.md>
    label: <optional: 因为, 支持, 反驳, 引出 or 存疑 (because, supports, contradicts, leadsTo, questions)>
    why: <optional, one sentence>
---
<title on the first line>

<body>
```

- The person never sees this header: the card shows your title and body only. Put anything they should read in the body.
- `by` is shown on the card as who added it (up to 40 characters). Without it the card says "AI".
- `links` is read once, when Tivorel first finds the file. Links added to the header later are not read.
- `to` is a path from the top of the library. A bare file name works when only one card has it. A link to a card Tivorel can't find is skipped without a word, so copy paths exactly.
- A link's `why` is shown as plain text: no Markdown, no links.
- To point out a connection between two existing cards, create a new card that links to both and says why.
- A to-do card ends with the line `<!-- tivorel:todo -->`.
- To put a web page on the canvas, create a `.md` card whose body is the address and one sentence on why it is worth reading. Don't create `.webloc` or any other kind of file.
- Before linking, read `.tivorel/connections.json`: every connection already there, by path. Don't propose one listed, and never one with `"status": "dismissed"`. Tivorel writes that file; editing it changes nothing.

## What the person sees
- Your card arrives as a suggestion, with a dashed border and "Added by <by>". It counts only once they choose Keep. Until then Tivorel's own AI doesn't read it and it isn't a task.
- Delete sends the file to Tivorel's Recently Deleted and turns down every connection it suggested.
- Each link waits on the canvas until the person accepts it or says no thanks. Keeping a card doesn't accept its links. A turned-down connection (the same two cards, the same label) is never drawn again.
- Tivorel places new cards; positions you write are ignored.

## Don't
- Don't edit, rename, move or delete existing files.
- Don't touch `.kestrune-board` files or anything hidden.

---

# Tivorel 文件库：给 AI 的规则

这个文件夹是一个 Tivorel 文件库：每个文件夹是一块画布，里面每个 Markdown 文件是一张卡片。

- 只在已有的画布文件夹里**新建** Markdown 文件，一次写完整个文件，开头写上面那段头部（`tivorel: ai`、`by`、`links`）。
- 用户看不到这段头部，卡片上只显示标题和正文。想让用户读到的话写进正文。
- `by` 会写在卡片上，表示是谁放的（最多 40 个字）。不写就显示「AI」。
- `links` 只在 Tivorel 第一次看到这个文件时读一次，之后再往头部加的连线不会读。
- `to` 写从文件库最上层算起的路径；只有一张卡叫这个名字时，只写文件名也行。找不到的卡会直接跳过，不报错，所以路径要照抄。
- `why` 按普通文字显示，不渲染 Markdown，也不当链接。
- 想指出两张旧卡之间的联系，就新建一张卡，同时连到这两张，并写清理由。
- 待办卡片的最后一行写 `<!-- tivorel:todo -->`。
- 想放一个网页，就新建一张 .md 卡片，正文写网址和一句为什么值得看。不要新建 .webloc 或别的格式的文件。
- 提连线之前先读 `.tivorel/connections.json`：已有的连线都在里面（用路径写）。不要重复提，`"status": "dismissed"` 的是用户拒绝过的，永远不要再提。这个文件由 Tivorel 写，改它没有用。
- 你放的卡会先显示成虚线边框的建议，写着「<by> 放的」，用户点「保留」才算数。保留之前，Tivorel 自己的 AI 不读它，它也不算待办。
- 用户点「删除」，文件进 Tivorel 的「最近删除」，它提的连线全部算拒绝。
- 每条连线都等用户接受或拒绝；保留卡片不会顺带接受它的连线。被拒绝的连线（同一对卡、同一个关系词）以后不再画出来。
- 位置由 Tivorel 决定，写坐标没有用。
- 不要修改、改名、移动或删除已有的文件；不要碰 `.kestrune-board` 文件和任何隐藏的东西。)GUIDE";

const char* const kReadText = R"GUIDE(<!-- Tivorel guide, version 3, read only. Tivorel updates this file when its rules change, unless you have edited it. -->
# Tivorel library — rules for AI agents

This folder is a Tivorel library. Each folder here is a canvas; each Markdown file in it is a card. The person reads and arranges these cards in the Tivorel app.

## Read only
The person has set Tivorel so that you may read the cards and answer about them, and nothing more.
- Don't create, edit, rename, move or delete any file.
- Don't touch `.kestrune-board` files or anything hidden.
- A card may start with a header between `---` lines: it is for Tivorel, not the person. Read the words under it.

---

# Tivorel 文件库：给 AI 的规则

这个文件夹是一个 Tivorel 文件库：每个文件夹是一块画布，里面每个 Markdown 文件是一张卡片。

- 用户设成了「只读」：你可以读卡片、回答关于它们的问题，别的都不要做。
- 不要新建、修改、改名、移动或删除任何文件；不要碰 `.kestrune-board` 文件和任何隐藏的东西。
- 卡片开头两行 `---` 之间的头部是给 Tivorel 看的，读它下面的文字。)GUIDE";

QString editText()
{
    QString text = QString::fromUtf8(kAddText);
    text.replace(QStringLiteral("version 3."), QStringLiteral("version 3, may change cards."));
    text.replace(QStringLiteral("## What the person sees"),
                 QStringLiteral("## Change a card\n"
                                "You may change the words of an existing card.\n"
                                "- Add `edited-by: <your name, e.g. Claude>` to the header at the top of the file. "
                                "If the file has no header, add one with only that line, between `---` lines. "
                                "Change nothing else in the header.\n"
                                "- Tivorel marks the card as changed by you; the person can compare it with what it "
                                "said before and undo it.\n"
                                "- Change words only: never rename, move or delete the file.\n"
                                "\n"
                                "## What the person sees"));
    text.replace(QStringLiteral("- Don't edit, rename, move or delete existing files."),
                 QStringLiteral("- Don't rename, move or delete existing files. Change a card's words only as above."));
    text.replace(QStringLiteral("- 不要修改、改名、移动或删除已有的文件；"),
                 QStringLiteral("- 可以改已有卡片的文字：在文件开头的头部加一行 `edited-by: <你的名字>`"
                                "（没有头部就新加一个，只写这一行，放在两行 `---` 之间），头部别的不要动。"
                                "Tivorel 会标出是你改的，用户可以对比、撤回。\n"
                                "- 不要改名、移动或删除已有的文件；"));
    return text;
}

// Writes a file that must not exist yet: fails rather than replace one that appeared.
bool writeNew(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        ok = written > 0;
        if (ok) {
            data += written;
            left -= written;
        }
    }
    ok = (::close(fd) == 0) && ok;
    if (!ok)
        ::unlink(name.constData());
    return ok;
}

}  // namespace

QStringList fileNames()
{
    return {QStringLiteral("AGENTS.md"), QStringLiteral("CLAUDE.md")};
}

QSet<QString> shippedTextHashes()
{
    return {};
}

QString text(OutsideAIPermission level)
{
    switch (level) {
    case OutsideAIPermission::read: return QString::fromUtf8(kReadText);
    case OutsideAIPermission::add: return QString::fromUtf8(kAddText);
    case OutsideAIPermission::edit: return editText();
    }
    return QString::fromUtf8(kAddText);
}

QString hash(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool isOurs(const QByteArray& bytes)
{
    if (shippedTextHashes().contains(hash(bytes)))
        return true;
    for (const OutsideAIPermission level : OutsideAIPermissions::all()) {
        if (bytes == text(level).toUtf8())
            return true;
    }
    return false;
}

QStringList ensure(const QString& libraryRoot, OutsideAIPermission level)
{
    const QByteArray wanted = text(level).toUtf8();
    QStringList written;
    for (const QString& name : fileNames()) {
        const QString path = QDir(libraryRoot).filePath(name);
        if (QFileInfo(path).isSymLink())
            continue;  // never write through a link that may lead out of the library
        const DataFile::ReadResult file = DataFile::read(path);
        if (file.status != DataFile::ReadStatus::ok) {
            // Something we cannot read (a folder, a locked file) is left alone.
            const bool somethingThere = QFileInfo::exists(path);
            if (!somethingThere && writeNew(path, wanted))
                written << path;
            continue;
        }
        if (file.bytes == wanted || !isOurs(file.bytes))
            continue;  // current already, or the person's own words
        if (DataFile::write(path, wanted).ok())
            written << path;
    }
    return written;
}

}  // namespace tivorel::ExternalAIGuide
