#include "canvas/cardview/logic/CompactNoteEditing.h"

#include <gtest/gtest.h>

#include <functional>

namespace tivorel {
namespace {

using Type = WritingBlockKind::Type;

CompactNoteEditing noteAt(const QString& markdown, int caret)
{
    CompactNoteEditing note;
    note.load(markdown, std::nullopt);
    note.setSelection(caret);
    return note;
}

TEST(CompactNoteEditing, ReturnContinuesOrEndsBlocks)
{
    struct Case {
        const char* name;
        QString markdown;
        int caret;
        bool taken;
        std::optional<WritingBlockKind> pending;
        std::optional<WritingBlockKind> lineKindAfter;  // kind of the caret's line afterwards
    };
    const Case cases[] = {
        {"bullet with words continues", "- milk", 4, false, WritingBlockKind::bulletedList(), std::nullopt},
        {"ticked to-do continues ticked", "- [x] done", 4, false, WritingBlockKind::todo(true), std::nullopt},
        {"empty bullet ends the list", "- milk\n- ", 5, true, std::nullopt, WritingBlockKind::paragraph()},
        {"empty heading gives a paragraph", "text\n## ", 5, false, WritingBlockKind::paragraph(), std::nullopt},
        {"empty code line stays code", "```py\nx\n\n```", 2, false, WritingBlockKind::code(QStringLiteral("py")), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompactNoteEditing note;
        note.load(c.markdown, std::nullopt);
        note.setSelection(c.caret == 2 ? int(note.text().size()) : c.caret);
        EXPECT_EQ(note.handleReturn(), c.taken);
        EXPECT_EQ(note.pendingInsertedKind(), c.pending);
        if (c.lineKindAfter) {
            EXPECT_EQ(note.kinds().last(), *c.lineKindAfter);
        }
    }
}

TEST(CompactNoteEditing, ReturnThenTypingGivesTheNewLineThePendingKind)
{
    CompactNoteEditing note = noteAt("- milk", 4);
    ASSERT_FALSE(note.handleReturn());
    note.textEdited(QStringLiteral("milk\n"), 5);
    ASSERT_EQ(note.kinds().size(), 2);
    EXPECT_EQ(note.kinds()[1], WritingBlockKind::bulletedList());
    EXPECT_NE(note.ids()[0], note.ids()[1]);
    EXPECT_EQ(note.body(), QStringLiteral("- milk\n- "));
}

TEST(CompactNoteEditing, SpaceTurnsTypedPrefixIntoKind)
{
    struct Case {
        const char* name;
        QString text;     // plain text before the caret on the last line
        std::optional<WritingBlockKind> kind;
    };
    const Case cases[] = {
        {"hash on first line is a title", "#", WritingBlockKind::title()},
        {"hash on second line is a heading", "a\n#", WritingBlockKind::heading(1)},
        {"ticked box", "a\n[x]", WritingBlockKind::todo(true)},
        {"numbered", "a\n1.", WritingBlockKind::numberedList()},
        {"other number stays text", "a\n2.", std::nullopt},
        {"dash after indentation stays text", "a\n  -", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompactNoteEditing note;
        note.textEdited(c.text, int(c.text.size()));
        const QString before = note.text();
        const bool taken = note.handleSpace();
        EXPECT_EQ(taken, c.kind.has_value());
        if (c.kind) {
            EXPECT_EQ(note.kinds().last(), *c.kind);
            EXPECT_EQ(note.text(), before.left(before.lastIndexOf(QLatin1Char('\n')) + 1)) << "prefix removed";
        } else {
            EXPECT_EQ(note.text(), before);
        }
    }
    CompactNoteEditing atLineStart;
    atLineStart.textEdited(QStringLiteral("a\n"), 2);
    EXPECT_FALSE(atLineStart.handleSpace());
}

TEST(CompactNoteEditing, BackspaceOutdentsThenDropsTheKind)
{
    CompactNoteEditing note = noteAt("- a\n  - b\n    - c", 0);
    // Caret right after the indentation of "    c" (depth 2): outdents to depth 1.
    const int lineStart = int(note.text().lastIndexOf(QLatin1Char('\n'))) + 1;
    note.setSelection(lineStart + 4);
    ASSERT_TRUE(note.handleBackspace());
    EXPECT_TRUE(note.text().endsWith(QStringLiteral("\n  c")));
    EXPECT_EQ(note.kinds().last(), WritingBlockKind::bulletedList());

    CompactNoteEditing flat = noteAt("- a", 0);
    ASSERT_TRUE(flat.handleBackspace());
    EXPECT_EQ(flat.kinds()[0], WritingBlockKind::paragraph());
    EXPECT_EQ(flat.text(), QStringLiteral("a")) << "no characters deleted";
    EXPECT_TRUE(flat.takeStructureChanged());

    CompactNoteEditing middle = noteAt("- abc", 2);
    EXPECT_FALSE(middle.handleBackspace()) << "inside the line the editor deletes a character";
    CompactNoteEditing paragraph = noteAt("abc", 0);
    EXPECT_FALSE(paragraph.handleBackspace());
}

TEST(CompactNoteEditing, TabIndentsAtMostOneLevelBelowTheListAbove)
{
    CompactNoteEditing underParagraph = noteAt("intro\n- a", 7);
    EXPECT_FALSE(underParagraph.changeListDepth(+1));

    CompactNoteEditing note = noteAt("- a\n  - b\n- c", 0);
    note.setSelection(int(note.text().size()));  // on "c", depth 0 under depth 1
    ASSERT_TRUE(note.changeListDepth(+1));
    EXPECT_TRUE(note.text().endsWith(QStringLiteral("\n  c")));
    ASSERT_TRUE(note.changeListDepth(+1));
    EXPECT_TRUE(note.text().endsWith(QStringLiteral("\n    c")));
    EXPECT_FALSE(note.changeListDepth(+1)) << "no deeper than one below the line above";
    ASSERT_TRUE(note.changeListDepth(-1));
    EXPECT_TRUE(note.text().endsWith(QStringLiteral("\n  c")));
}

TEST(CompactNoteEditing, TabOnCodeInsertsOrSwallows)
{
    CompactNoteEditing code = noteAt("```\nx\n```", 0);
    code.setSelection(0);
    ASSERT_TRUE(code.changeListDepth(+1));
    EXPECT_EQ(code.text(), QStringLiteral("  x"));
    code.setSelection(0);
    ASSERT_TRUE(code.changeListDepth(-1));
    EXPECT_EQ(code.text(), QStringLiteral("x"));
    ASSERT_TRUE(code.changeListDepth(-1)) << "swallowed without two leading spaces";
    EXPECT_EQ(code.text(), QStringLiteral("x"));
}

TEST(CompactNoteEditing, PasteSplicesOnlyStructuredText)
{
    CompactNoteEditing note = noteAt("start", 5);
    EXPECT_FALSE(note.handlePaste(QStringLiteral("one line")));
    EXPECT_FALSE(note.handlePaste(QStringLiteral("two\nplain lines")));
    ASSERT_TRUE(note.handlePaste(QStringLiteral("\n- item")));
    EXPECT_EQ(note.text(), QStringLiteral("start\nitem"));
    EXPECT_EQ(note.kinds()[1], WritingBlockKind::bulletedList());
    EXPECT_EQ(note.selectionStart(), note.text().size()) << "caret after the pasted part";
}

TEST(CompactNoteEditing, ToggleTodoFlipsOnlyTodos)
{
    CompactNoteEditing note = noteAt("- [ ] a\nb", 0);
    EXPECT_TRUE(note.toggleTodo(0));
    EXPECT_EQ(note.body(), QStringLiteral("- [x] a\nb"));
    EXPECT_FALSE(note.toggleTodo(1));
    EXPECT_FALSE(note.toggleTodo(7));
}

TEST(CompactNoteEditing, PropertyHeaderStaysOutOfTheTextAndInTheBody)
{
    const QString header = QStringLiteral("---\nstatus: todo\npinned: true\n---\n");
    struct Case { const char* name; QString markdown; QString text; };
    const Case cases[] = {
        {"header and words", header + QStringLiteral("Plan\n- milk"), QStringLiteral("Plan\nmilk")},
        {"header only", header, QString()},
        {"no header", QStringLiteral("---\nnot closed"), QStringLiteral("---\nnot closed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompactNoteEditing note;
        note.load(c.markdown, std::nullopt);
        EXPECT_FALSE(note.text().contains(QStringLiteral("status:")));
        if (c.name != std::string("no header")) {
            EXPECT_EQ(note.text(), c.text);
        }
        EXPECT_EQ(note.body(), c.markdown) << "unchanged words give back the same body";
    }

    // The header's lines keep their block ids; the words' lines keep theirs.
    CompactNoteEditing note;
    note.load(header + QStringLiteral("Plan"), std::nullopt);
    const QList<QUuid> ids = note.bodyBlockIDs();
    ASSERT_GT(ids.size(), note.ids().size());
    CompactNoteEditing again;
    again.load(header + QStringLiteral("Plan"), ids);
    EXPECT_EQ(again.bodyBlockIDs(), ids);
    EXPECT_EQ(again.ids(), note.ids());

    // Typing changes only the words.
    again.textEdited(QStringLiteral("Plan B"), 6);
    EXPECT_EQ(again.body(), header + QStringLiteral("Plan B"));
}

// A block that holds a key of the person's shows in the text with that key, without the
// application's lines; they come back under the opening line whatever the person edits, and
// every line keeps its block id.
TEST(CompactNoteEditing, ThePersonsPropertiesShowAndTheApplicationsLinesStayAside)
{
    const QString markdown = QStringLiteral("---\nproject: velm\nstatus: doing\n---\nPlan");
    const QList<QUuid> ids{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid(),
                           QUuid::createUuid()};
    const QUuid& opening = ids[0];
    const QUuid& project = ids[1];
    const QUuid& status = ids[2];
    const QUuid& closing = ids[3];
    const QUuid& plan = ids[4];
    struct Case
    {
        const char* name;
        QString edited;  // the editor's text afterwards; its first lines are the block's
        int caret;       // after what was put in
        QString body;
        std::function<bool(const QList<QUuid>&)> idsHold;
    };
    const Case cases[] = {
        {"unchanged", QStringLiteral("\nproject: velm\n\nPlan"), 0,
         QStringLiteral("---\nstatus: doing\nproject: velm\n---\nPlan"),
         [&](const QList<QUuid>& got) { return got == QList<QUuid>{opening, status, project, closing, plan}; }},
        {"the person's key edited", QStringLiteral("\nproject: tivorel\n\nPlan"), 17,
         QStringLiteral("---\nstatus: doing\nproject: tivorel\n---\nPlan"),
         [&](const QList<QUuid>& got) { return got == QList<QUuid>{opening, status, project, closing, plan}; }},
        {"a key added", QStringLiteral("\nproject: velm\nmood: calm\n\nPlan"), 25,
         QStringLiteral("---\nstatus: doing\nproject: velm\nmood: calm\n---\nPlan"),
         [&](const QList<QUuid>& got) {
             return got.size() == 6 && got.mid(0, 3) == QList<QUuid>{opening, status, project}
                    && !ids.contains(got[3]) && got.mid(4) == QList<QUuid>{closing, plan};
         }},
        {"the block taken away", QStringLiteral("Plan"), 0, QStringLiteral("---\nstatus: doing\n---\nPlan"),
         [&](const QList<QUuid>& got) {
             return got.size() == 4 && got[1] == status && got[3] == plan && !ids.contains(got[0])
                    && !ids.contains(got[2]) && got[0] != got[2];
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompactNoteEditing note;
        note.load(markdown, ids);
        EXPECT_EQ(note.text(), QStringLiteral("\nproject: velm\n\nPlan"));
        EXPECT_EQ(note.ids(), (QList<QUuid>{opening, project, closing, plan}));
        EXPECT_TRUE(note.hidesPropertyLines());
        if (c.edited != note.text())
            note.textEdited(c.edited, c.caret);
        EXPECT_EQ(note.body(), c.body);
        const QList<QUuid> got = note.bodyBlockIDs();
        EXPECT_TRUE(c.idsHold(got));
        EXPECT_EQ(note.bodyBlockIDs(), got) << "asked again, the same ids";
        // What was published loads again with the same lines and ids.
        CompactNoteEditing again;
        again.load(note.body(), got);
        EXPECT_EQ(again.bodyBlockIDs(), got);
        EXPECT_EQ(again.body(), note.body());
    }
}

TEST(CompactNoteEditing, SourceKindsStandInOnlyWhenTheyCoverEveryLine)
{
    const QList<WritingBlockKind> two{WritingBlockKind::todo(true), WritingBlockKind::paragraph()};
    CompactNoteEditing note;
    note.load(QStringLiteral("a\nb"), std::nullopt, two);
    EXPECT_EQ(note.kinds(), two);
    note.load(QStringLiteral("a\nb\nc"), std::nullopt, two);
    EXPECT_EQ(note.kinds()[0], WritingBlockKind::paragraph()) << "a different line count ignores them";
}

TEST(CompactNoteEditing, HandlersThatChangeStructureLeaveAnUndoSnapshot)
{
    struct Case { const char* name; QString markdown; int caret; std::function<bool(CompactNoteEditing&)> act; bool snapshot; };
    const Case cases[] = {
        {"backspace drops a bullet", "- milk", 0, [](auto& n) { return n.handleBackspace(); }, true},
        {"paste splices blocks", "x", 1, [](auto& n) { return n.handlePaste(QStringLiteral("\n- a")); }, true},
        {"return ends a list without an undo step", "- milk\n- ", 5, [](auto& n) { return n.handleReturn(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompactNoteEditing note = noteAt(c.markdown, c.caret);
        const CompactNoteEditing::Snapshot before = note.snapshot();
        ASSERT_TRUE(c.act(note));
        const std::optional<CompactNoteEditing::Snapshot> taken = note.takeUndoSnapshot();
        EXPECT_EQ(taken.has_value(), c.snapshot);
        EXPECT_FALSE(note.takeUndoSnapshot()) << "taken once";
        if (!taken)
            continue;
        EXPECT_EQ(*taken, before);
        note.restore(*taken);
        EXPECT_EQ(note.body(), c.markdown);
    }
}

// Each edit leaves one kind and one id per line: the lines it takes out take theirs along, new
// lines continue the kind of the line they come from, and the others keep what they had.
TEST(CompactNoteEditing, EditsKeepEachLinesKindAndIdOnIt)
{
    struct Case {
        const char* name;
        QString markdown;
        QString newText;
        int caret;            // after the edit, as the editor leaves it
        QString body;         // the note written back
        QList<int> idsFrom;   // for each line after the edit, the line whose id it kept; -1 for a new id
    };
    const Case cases[] = {
        {"return at the end of a bullet", "- milk\nend", "milk\n\nend", 5, "- milk\n- \nend", {0, -1, 1}},
        {"return at the end of a heading", "## Top\nend", "Top\n\nend", 4, "## Top\n\nend", {0, -1, 1}},
        {"return at the end of a ticked to-do", "- [x] done", "done\n", 5, "- [x] done\n- [x] ", {0, -1}},
        {"return before the words of a heading keeps the heading on them", "x\n## Top", "x\n\nTop", 3,
         "x\n\n## Top", {0, -1, 1}},
        {"return after a blank line settled by the caret", "a\n\nb", "a\n\n\nb", 3, "a\n\n\nb", {0, 1, -1, 2}},
        {"three lines pasted into a paragraph", "one\ntwo", "onXa\nb\nce\ntwo", 8, "onXa\nb\nce\ntwo",
         {0, -1, -1, 1}},
        {"deleting from the middle of one line into another", "a\nbb\nc\ndd\ne", "a\nbd\ne", 3, "a\nbd\ne",
         {0, 1, 4}},
        {"deleting whole lines from a line's start", "a\n- b\n- c\nd\ne", "a\nd\ne", 2, "a\nd\ne", {0, 3, 4}},
        {"joining a line to the one above", "- a\n- b", "ab", 1, "- ab", {0}},
        {"new words over the whole text", "# T\n- b", "x", 1, "x", {-1}},
        {"everything deleted keeps the last line's kind", "# T\n- b", "", 0, "- ", {1}},
        {"typing inside a line", "a\n- b", "a\nxb", 3, "a\n- xb", {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompactNoteEditing note;
        note.load(c.markdown, std::nullopt);
        const QList<QUuid> before = note.ids();
        note.textEdited(c.newText, c.caret);
        EXPECT_EQ(note.body(), c.body);
        ASSERT_EQ(note.ids().size(), c.idsFrom.size());
        ASSERT_EQ(note.kinds().size(), c.idsFrom.size());
        for (qsizetype i = 0; i < c.idsFrom.size(); ++i) {
            if (c.idsFrom[i] >= 0)
                EXPECT_EQ(note.ids()[i], before[c.idsFrom[i]]) << "line " << i;
            else
                EXPECT_FALSE(before.contains(note.ids()[i])) << "line " << i;
        }
    }
}

// The editor's undo and redo only send the text back; the lines they bring back get their
// kinds and ids again, and a kind changed in the meantime is never undone with them.
TEST(CompactNoteEditing, UndoAndRedoOfTextGiveLinesBackTheirKindsAndIds)
{
    CompactNoteEditing note;
    note.load(QStringLiteral("Top\n- [ ] a\n> b\nend"), std::nullopt);
    const CompactNoteEditing::Snapshot original = note.snapshot();

    note.textEdited(QStringLiteral("Tond"), 2);  // deletes from "p" to "e" across three breaks
    ASSERT_EQ(note.ids().size(), 1);
    note.textEdited(original.text, 9);  // undo
    EXPECT_EQ(note.snapshot(), original);
    note.textEdited(QStringLiteral("Tond"), 2);  // redo
    EXPECT_EQ(note.ids(), QList<QUuid>{original.ids[0]});

    // Select all and type, then undo: the whole structure comes back.
    note.textEdited(original.text, 9);
    note.textEdited(QStringLiteral("x"), 1);
    EXPECT_EQ(note.body(), QStringLiteral("x"));
    note.textEdited(original.text, 9);
    EXPECT_EQ(note.snapshot(), original);

    // After a tick the remembered states no longer match: the undo is plain bookkeeping and
    // the tick stays.
    note.textEdited(QStringLiteral("Top\na\n"), 6);  // "b" and "end" go
    ASSERT_TRUE(note.toggleTodo(1));
    note.takeStructureChanged();
    note.textEdited(QStringLiteral("Top\na\nb\nend"), 11);
    EXPECT_EQ(note.kinds()[1], WritingBlockKind::todo(true));
}

}  // namespace
}  // namespace tivorel
