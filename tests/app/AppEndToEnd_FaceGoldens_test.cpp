// The faces of cards as the app draws them, compared with pictures kept beside the tests: a
// note with headings, emphasis, a quote, code and a table; a to-do list; a link with its
// page's picture and one without. Each at two sizes, in the light and the dark appearance.
//
// The fonts are the ones shipped in tests/app/fonts, so the pictures do not follow whatever
// the machine has installed. To take new pictures after a deliberate change of a face, run
// the test with TIVOREL_WRITE_FACE_GOLDENS=1 and look at every picture before committing it.
#include "app/AppComposition.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "platform/Clock.h"
#include "platform/Timestamp.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"
#include "store/links/VelmStore_LinkPreviews.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

const QString kSourceDir = QStringLiteral(TIVOREL_SOURCE_DIR);

// The shipped fonts take the place of the machine's for the whole test.
class ShippedFonts
{
public:
    ShippedFonts()
        : m_previous(QApplication::font())
    {
        const QDir folder(kSourceDir + QStringLiteral("/tests/app/fonts"));
        for (const QString& name : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
            const int id = QFontDatabase::addApplicationFont(folder.filePath(name));
            if (id >= 0)
                m_ids.append(id);
        }
        QFont::insertSubstitution(QStringLiteral("monospace"), QStringLiteral("DejaVu Sans Mono"));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        QApplication::setFont(font);
    }
    ~ShippedFonts()
    {
        QApplication::setFont(m_previous);
        QFont::removeSubstitutions(QStringLiteral("monospace"));
        for (int id : m_ids)
            QFontDatabase::removeApplicationFont(id);
    }
    bool loaded() const { return m_ids.size() == 4; }

private:
    QFont m_previous;
    QList<int> m_ids;
};

struct FaceCase
{
    QString name;
    CardKind kind;
    QString body;
    bool withPicture = false;
};

QList<FaceCase> faceCases()
{
    return {
        {QStringLiteral("text"), CardKind::text,
         QStringLiteral("# Weekend plans\n\nCall **Anna** about the _trip_ and book the `early` train. #travel #family\n"
                        "> Pack light this time.\n\n"
                        "| What | How many |\n| --- | ---: |\n| Apples | 3 |\n| Bread | 1 |\n\n"
                        "```\ntotal = apples + bread\n```\n")},
        {QStringLiteral("todo"), CardKind::text,
         QStringLiteral("Groceries\n- [ ] Milk\n- [x] Bread\n- [ ] Eggs, a dozen\n- [x] Coffee beans\n")},
        // A cover picture, a time label and a tag in the foot.
        {QStringLiteral("text-cover"), CardKind::text,
         QStringLiteral("Trip to the sea\nLeave 周五 9:00 from the station. #travel\n![](faces-golden.png)\n"), true},
        {QStringLiteral("web-picture"), CardKind::link, QStringLiteral("https://faces.example.org/article"), true},
        {QStringLiteral("web-plain"), CardKind::link, QStringLiteral("https://plain.example.org/page"), false},
    };
}

const QSizeF kSizes[] = {QSizeF(240, 200), QSizeF(360, 420)};

// A page picture with shapes enough that a misplaced or missing one shows.
QImage pagePicture()
{
    QImage picture(600, 400, QImage::Format_RGB32);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, 400);
    sky.setColorAt(0, QColor(90, 150, 220));
    sky.setColorAt(1, QColor(240, 200, 140));
    p.fillRect(picture.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 110, 60));
    p.drawEllipse(QRectF(-100, 250, 500, 300));
    p.setBrush(QColor(250, 240, 120));
    p.drawEllipse(QRectF(430, 50, 90, 90));
    return picture;
}

// How far two pictures of a face differ: the share of pixels whose colour moved by more than a
// little (antialiasing of the same glyphs moves a few by little).
double differingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            const int distance = std::abs(p.red() - q.red()) + std::abs(p.green() - q.green())
                + std::abs(p.blue() - q.blue()) + std::abs(p.alpha() - q.alpha());
            differing += distance > 48 ? 1 : 0;
        }
    return double(differing) / double(a.width() * a.height());
}

QImage drawnFace(NativeCardView& view)
{
    const QSize size = view.frame().size().toSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    view.paint(&painter, &option, nullptr);
    return image;
}

TEST(AppEndToEndFaceGoldens, FacesLookAsTheirPicturesInBothAppearances)
{
    ShippedFonts fonts;
    ASSERT_TRUE(fonts.loaded());
    test::TempStorage storage;
    AppComposition app(QDir(storage.path()).absolutePath());
    app.window().resize(1200, 800);
    app.showAndRaise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
    VelmStore& store = app.store();
    NativeCanvasDocument& document = *app.canvas().document();
    ASSERT_TRUE(test::waitUntil([&] { return !document.cardViews().isEmpty(); }));

    // The cards, one beside the other near the cards already there.
    LinkPreviewStore& previews = store.linkPreviews().linkPreviews();
    ASSERT_TRUE(QDir().mkpath(previews.imageDirectory()));
    ASSERT_TRUE(pagePicture().save(QDir(previews.imageDirectory()).filePath(QStringLiteral("faces-golden.png"))));
    const QString folder = *store.library().canvasFolders().boardFolderURL(std::nullopt);
    const VelmCard& first = document.cardViews().begin().value()->card();
    const QRectF near(first.x, first.y, first.width, first.height);
    QList<VelmCard> cards = store.cards();
    QList<QUuid> ids;
    double x = near.left();
    const QList<FaceCase> cases = faceCases();
    for (const FaceCase& c : cases) {
        VelmCard card{.kind = c.kind, .body = c.body};
        // A date of another year, so the foot reads the same on every day the test runs.
        card.createdAt = fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC));
        card.x = x;
        card.y = near.top();
        card.width = kSizes[0].width();
        card.height = kSizes[0].height();
        x += 360;
        if (c.name == QStringLiteral("todo"))
            card.face = QStringLiteral("todo");
        if (c.kind == CardKind::text) {
            if (c.withPicture)
                ASSERT_TRUE(pagePicture().save(QDir(folder).filePath(QStringLiteral("faces-golden.png"))));
            card.filePath = QDir(folder).filePath(c.name + QStringLiteral(".md"));
            ASSERT_TRUE(test::writeFile(*card.filePath, c.body.toUtf8()));
        } else {
            LinkPreview preview{.url = c.body, .title = QStringLiteral("How the faces of cards are drawn"),
                                .summary = QStringLiteral("A page about pictures, titles and the lines under them.")};
            preview.fetchedAt = Clock::now();
            previews.store(preview, c.body);
            if (c.withPicture)
                previews.attach(c.body, QStringLiteral("faces-golden.png"), std::nullopt, Clock::now());
            else
                previews.markRenderAttempted(c.body, Clock::now());
        }
        ids.append(card.id);
        cards.append(card);
    }
    store.setCards(cards);
    ASSERT_TRUE(test::waitUntil([&] {
        for (const QUuid& id : ids)
            if (!document.cardViews().contains(id))
                return false;
        return true;
    }));

    const bool writing = qEnvironmentVariableIntValue("TIVOREL_WRITE_FACE_GOLDENS") == 1;
    const QDir goldens(kSourceDir + QStringLiteral("/tests/app/goldens"));
    for (const AppearanceChoice appearance : {AppearanceChoice::light, AppearanceChoice::dark}) {
        store.preferences().setAppearance(appearance);
        QCoreApplication::processEvents();
        for (const QSizeF size : kSizes) {
            QList<VelmCard> resized = store.cards();
            for (VelmCard& card : resized)
                if (ids.contains(card.id)) {
                    card.width = size.width();
                    card.height = size.height();
                }
            store.setCards(resized);
            for (qsizetype i = 0; i < ids.size(); ++i) {
                const FaceCase& c = cases[i];
                NativeCardView* view = nullptr;
                ASSERT_TRUE(test::waitUntil([&] {
                    view = document.cardViews().value(ids[i]);
                    return view && view->frame().size() == size && view->effectiveOpacity() == 1.0;
                })) << c.name.toStdString();
                if (c.withPicture && c.kind == CardKind::text) {
                    drawnFace(*view);  // asks for the picture at the size it is drawn
                    ASSERT_TRUE(test::waitUntil([&] { return !view->shownCoverPicture().isNull(); }));
                    drawnFace(*view);
                    EXPECT_TRUE(view->lastTimeLabelForTesting()) << "the time in the words is labelled";
                } else if (c.withPicture) {
                    drawnFace(*view);  // asks for the picture at the size it is drawn
                    ASSERT_TRUE(test::waitUntil([&] { return !view->shownWebPicture().isNull(); }))
                        << view->webCardContent().imagePath.value_or(u"no picture"_qs).toStdString();
                }
                const QImage image = drawnFace(*view);
                const QString name = QStringLiteral("%1-%2-%3x%4.png")
                                         .arg(c.name, appearance == AppearanceChoice::dark ? u"dark"_qs : u"light"_qs)
                                         .arg(int(size.width()))
                                         .arg(int(size.height()));
                if (writing) {
                    ASSERT_TRUE(image.save(goldens.filePath(name)));
                    continue;
                }
                const QImage golden(goldens.filePath(name));
                ASSERT_FALSE(golden.isNull()) << "no picture " << name.toStdString();
                const QImage actual = image.convertToFormat(QImage::Format_ARGB32);
                const double share = differingShare(actual, golden.convertToFormat(QImage::Format_ARGB32));
                if (share > 0.005)
                    actual.save(QDir::temp().filePath(QStringLiteral("actual-") + name));
                EXPECT_LE(share, 0.005) << name.toStdString() << " differs; this run's picture is in "
                                        << QDir::temp().filePath(QStringLiteral("actual-") + name).toStdString();
            }
        }
    }
    store.preferences().setAppearance(AppearanceChoice::system);
    store.flushPersistence();
}

}  // namespace
}  // namespace tivorel
