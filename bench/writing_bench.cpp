// Throughput of the note codec: one large note and many small ones.
#include "writing/document/WritingDocument.h"

#include <QRandomGenerator>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

using tivorel::WritingDocument;

// A realistic mixed note of about `bytes` UTF-8 bytes: headings, lists, to-dos, quotes,
// callouts, code, tables, links and colour spans, in Chinese and English.
QString makeNote(qsizetype bytes, quint32 seed)
{
    static const QStringList blocks = {
        QStringLiteral("# Weekly review"),
        QStringLiteral("## What happened"),
        QStringLiteral("- Shipped the [importer](https://example.com/pr/42) and fixed **two** crashes"),
        QStringLiteral("  - follow-up: measure `decode` on large notes"),
        QStringLiteral("- [ ] write the release notes"),
        QStringLiteral("- [x] 回复客户的邮件，附上报价单"),
        QStringLiteral("1. first step"),
        QStringLiteral("2. second step with <span style=\"color:#D44C47\">red</span> words"),
        QStringLiteral("> [!warning] Back up the library before moving it"),
        QStringLiteral("> 💡 这是一条提示，写在引用里"),
        QStringLiteral("> a plain quote from a book"),
        QStringLiteral("```swift"),
        QStringLiteral("let answer = 42 // the code block's only line"),
        QStringLiteral("```"),
        QStringLiteral("| Item | Qty |"),
        QStringLiteral("| --- | ---: |"),
        QStringLiteral("| apples | 3 |"),
        QStringLiteral("---"),
        QStringLiteral("Plain paragraph text that goes on for a while, as notes do, with a mention of "
                       "[Ana](tivorel://card/3F2504E0-4F89-11D3-9A0C-0305E82C3301) and ==a highlight==."),
        QStringLiteral("今天读了一篇关于城市规划的文章，记下几个要点，之后整理成卡片。"),
        QString(),
    };
    QRandomGenerator random(seed);
    QStringList lines;
    qsizetype size = 0;
    while (size < bytes) {
        const QString& line = blocks[random.bounded(blocks.size())];
        lines.append(line);
        size += line.toUtf8().size() + 1;
    }
    return lines.join(u'\n');
}

void BM_DecodeLargeNote(benchmark::State& state)
{
    const QString note = makeNote(1 << 20, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(WritingDocument::decode(note));
    state.SetBytesProcessed(state.iterations() * note.toUtf8().size());
}
BENCHMARK(BM_DecodeLargeNote)->Unit(benchmark::kMillisecond);

void BM_EncodeLargeNote(benchmark::State& state)
{
    const WritingDocument document = WritingDocument::decode(makeNote(1 << 20, 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(document.encodeMarkdown());
    state.SetBytesProcessed(state.iterations() * document.encodeMarkdown().toUtf8().size());
}
BENCHMARK(BM_EncodeLargeNote)->Unit(benchmark::kMillisecond);

QStringList smallNotes()
{
    QStringList notes;
    notes.reserve(10000);
    for (quint32 i = 0; i < 10000; ++i)
        notes.append(makeNote(300, i));
    return notes;
}

void BM_DecodeSmallNotes(benchmark::State& state)
{
    const QStringList notes = smallNotes();
    for (auto _ : state) {
        for (const QString& note : notes)
            benchmark::DoNotOptimize(WritingDocument::decode(note));
    }
    state.SetItemsProcessed(state.iterations() * notes.size());
}
BENCHMARK(BM_DecodeSmallNotes)->Unit(benchmark::kMillisecond);

void BM_EncodeSmallNotes(benchmark::State& state)
{
    QList<WritingDocument> documents;
    for (const QString& note : smallNotes())
        documents.append(WritingDocument::decode(note));
    for (auto _ : state) {
        for (const WritingDocument& document : documents)
            benchmark::DoNotOptimize(document.encodeMarkdown());
    }
    state.SetItemsProcessed(state.iterations() * documents.size());
}
BENCHMARK(BM_EncodeSmallNotes)->Unit(benchmark::kMillisecond);

}  // namespace
