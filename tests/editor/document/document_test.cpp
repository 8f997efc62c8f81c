// The skin document without a window: what it takes from a skin, what each setter
// changes and signals, and the snapshot that Save writes.
#include "editortest.h"
#include "document/skindocument.h"
#include "skinimage.h"

#include <QSignalSpy>
#include <string>

using namespace std::string_literals;
#include <QtTest>

// Each test makes a TSkinDocument of its own, so none depends on what another left behind. A slot
// ending in _data gives the rows for the slot of the same name, which QtTest runs once per row.
// Where only later signals matter, the spies are made after Load.
class DocumentTest : public QObject
{
    Q_OBJECT

private slots:
    void loadTakesEveryField();
    void pictureIsShownOnABlankOne_data();
    void pictureIsShownOnABlankOne();
    void snapshotProgram_data();
    void snapshotProgram();
    void snapshotTouchesNothing();
    void setters_data();
    void setters();
    void pickOfTheHeldColourIsNoChange();
    void fileNameAndFlagSignalOnlyChanges();
};

void DocumentTest::loadTakesEveryField()
{
    TSkinDocument document;
    // Leaves the document changed before the load, so the check of SkinChanged further down also
    // shows that Load clears the flag.
    document.SetProgramId(2);
    QSignalSpy loaded(&document, &TSkinDocument::Loaded);
    auto skin = MakeSkin();
    // The s suffix keeps all three units; a plain literal would be taken as ending at the zero,
    // leaving just "a".
    skin->SkinName = u"a\0b"s;  // a zero unit stays
    document.Load(*skin, QStringLiteral("/skins/blue.tws"));

    QCOMPARE(loaded.size(), 1);
    QCOMPARE(document.ProgramId(), 2);
    QCOMPARE(document.Text(TSkinDocument::SkinName), QStringFromSkinText(u"a\0b"s));
    QCOMPARE(document.Text(TSkinDocument::AuthorName), QStringLiteral("Anna Ström"));
    QCOMPARE(document.Text(TSkinDocument::Comments), QStringLiteral("First line\r\nSecond line"));
    QCOMPARE(document.TransparentColor(), COLORREF(0x00123456));
    QCOMPARE(document.Picture(), TestImage(308, 90));
    QCOMPARE(document.SkinFileName(), QStringLiteral("/skins/blue.tws"));
    QVERIFY(!document.SkinChanged());

    // Param3 and Param4 are checked through the snapshot: they must come through from the loaded
    // skin to the saved one.
    const auto saved = document.Snapshot();
    QCOMPARE(saved->Param3, 33);
    QCOMPARE(saved->Param4, 44);
    QVERIFY(saved->SkinName == u"a\0b"s);
}

// Each row names the last skin pixel that should be visible and, if the skin is smaller than 308 ×
// 90, a pixel beyond it. The coordinate -1 stands for no such pixel.
void DocumentTest::pictureIsShownOnABlankOne_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("skinPixel");
    QTest::addColumn<QPoint>("border");  // a pixel of the black border, or (-1, -1)
    QTest::newRow("308 x 90") << QSize(308, 90) << QPoint(307, 89) << QPoint(-1, -1);
    // The skin covers columns 0 to 99 and rows 0 to 49, so (307, 60) lies outside it in both
    // directions.
    QTest::newRow("smaller: the border shows beyond it") << QSize(100, 50) << QPoint(99, 49) << QPoint(307, 60);
    // The pixel at (307, 89) must be the skin's own at (307, 89): a picture scaled down to fit
    // would show another one there.
    QTest::newRow("larger: its top-left part") << QSize(400, 200) << QPoint(307, 89) << QPoint(-1, -1);
    QTest::newRow("none: white over the border") << QSize(0, 0) << QPoint(-1, -1) << QPoint(-1, -1);
}

void DocumentTest::pictureIsShownOnABlankOne()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, skinPixel);
    QFETCH(QPoint, border);
    TSkinDocument document;
    // QSize(0, 0) counts as empty, so the last row loads the blank skin.
    auto skin = size.isEmpty() ? TSkinDocument::BlankSkin() : MakeSkin(size.width(), size.height());
    document.Load(*skin, QString());

    const QImage& picture = document.Picture();
    QCOMPARE(picture.size(), QSize(308, 90));
    // Comparing with TestPixel at the same coordinates proves that the picture is neither moved
    // nor scaled. Without a skin pixel the top-left corner must be white.
    if (skinPixel.x() >= 0)
        QCOMPARE(ColorRefFromRgb(picture.pixel(skinPixel)), TestPixel(skinPixel.x(), skinPixel.y()));
    else
        QCOMPARE(ColorRefFromRgb(picture.pixel(0, 0)), WhiteColor);
    if (border.x() >= 0)
        QCOMPARE(ColorRefFromRgb(picture.pixel(border)), BlackColor);
}

void DocumentTest::snapshotProgram_data()
{
    QTest::addColumn<int>("programId");
    QTest::addColumn<int>("saved");
    QTest::newRow("Jotter Desk") << 1 << 1;
    QTest::newRow("Rally Desk") << 2 << 2;
    QTest::newRow("Moss Desk, which the list does not offer") << 3 << 3;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("7, no program's id") << 7 << 7;
    QTest::newRow("negative") << -5 << -5;
}

// The id has to pass through the document unaltered, even one that no program has: 7 loaded is 7
// shown and 7 saved, not replaced by an offered program.
void DocumentTest::snapshotProgram()
{
    QFETCH(int, programId);
    QFETCH(int, saved);
    TSkinDocument document;
    auto skin = MakeSkin();
    skin->ProgramId = programId;
    document.Load(*skin, QString());
    QCOMPARE(document.ProgramId(), programId);
    QCOMPARE(document.Snapshot()->ProgramId, saved);
}

// The snapshot is the skin as Save writes it; the document and its flag stay as they were.
void DocumentTest::snapshotTouchesNothing()
{
    TSkinDocument document;
    // Smaller than the shown picture on purpose: the 308 × 90 expected below can then come only
    // from the picture the document shows, not from the loaded skin's size.
    auto skin = MakeSkin(100, 50);
    // An empty name is written as "[no name]", but the document's own text must stay empty.
    skin->SkinName.clear();
    document.Load(*skin, QString());
    // Made after Load, so that only a signal from Snapshot would be counted.
    QSignalSpy changed(&document, &TSkinDocument::SkinChangedChanged);

    const auto saved = document.Snapshot();
    QCOMPARE(QByteArray(saved->Signature), QByteArray("twPK"));
    QCOMPARE(saved->Param1, 1);
    QCOMPARE(saved->Param2, 1);
    QCOMPARE(saved->Width, 308);
    QCOMPARE(saved->Height, 90);
    QCOMPARE(SkinPictureToImage(*saved->Picture), document.Picture());
    QVERIFY(saved->SkinName == u"[no name]");
    QVERIFY(document.Text(TSkinDocument::SkinName).isEmpty());
    QVERIFY(!document.SkinChanged());
    QCOMPARE(changed.size(), 0);
    // A second snapshot is a record of its own.
    QVERIFY(document.Snapshot().get() != saved.get());
}

// Four setters with two rows each, eight in all. The setter's number selects the case in setters()
// and its place in the array of spies there, so the three orders must agree.
void DocumentTest::setters_data()
{
    QTest::addColumn<int>("setter");
    QTest::addColumn<bool>("sameValue");
    QTest::addColumn<int>("shown");  // signals of the setter's own signal
    for (int setter = 0; setter < 4; ++setter) {
        const char* names[] = {"program", "text", "picture", "colour"};
        QTest::addRow("%s, a new value", names[setter]) << setter << false << 1;
        // The picture is taken anew every time: it is not compared.
        QTest::addRow("%s, the value held", names[setter]) << setter << true << (setter == 2 ? 1 : 0);
    }
}

// Every setter is a user's change: the flag is set even when the value is the one held,
// and the setter's signal comes only when there is something new to show.
void DocumentTest::setters()
{
    QFETCH(int, setter);
    QFETCH(bool, sameValue);
    QFETCH(int, shown);
    TSkinDocument document;
    auto skin = MakeSkin();
    // The values this skin holds, such as program 2 and ICQ number "123456", are what the
    // sameValue rows set again.
    document.Load(*skin, QStringLiteral("x.tws"));
    QSignalSpy program(&document, &TSkinDocument::ProgramIdChanged);
    QSignalSpy text(&document, &TSkinDocument::TextChanged);
    QSignalSpy picture(&document, &TSkinDocument::PictureChanged);
    QSignalSpy colour(&document, &TSkinDocument::TransparentColorChanged);
    QSignalSpy changed(&document, &TSkinDocument::SkinChangedChanged);

    switch (setter) {
    case 0:
        document.SetProgramId(sameValue ? 2 : 1);
        QCOMPARE(document.ProgramId(), sameValue ? 2 : 1);
        break;
    case 1:
        document.SetText(TSkinDocument::ICQNumber, sameValue ? QStringLiteral("123456") : QStringLiteral("7"));
        QCOMPARE(document.Text(TSkinDocument::ICQNumber), sameValue ? QStringLiteral("123456") : QStringLiteral("7"));
        // Another text field must not be touched by the change.
        QCOMPARE(document.Text(TSkinDocument::SkinName), QStringLiteral("Blue Steel"));
        // The signal's first argument tells which field changed.
        if (!sameValue)
            QCOMPARE(text.first().first().value<TSkinDocument::TextField>(), TSkinDocument::ICQNumber);
        break;
    case 2:
        document.SetPicture(sameValue ? document.Picture() : TestImage(20, 10));
        break;
    case 3:
        document.SetTransparentColor(sameValue ? 0x00123456 : 0x00ABCDEF);
        QCOMPARE(document.TransparentColor(), sameValue ? COLORREF(0x00123456) : COLORREF(0x00ABCDEF));
        break;
    }
    // In the order of the setter numbers. The loop also proves that the other three signals stay
    // silent: setting a new colour gives 0, 0, 0, 1.
    QSignalSpy* const own[] = {&program, &text, &picture, &colour};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(own[i]->size(), i == setter ? shown : 0);
    QVERIFY(document.SkinChanged());
    // The flag went from false to true once, whether or not the value was new.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(document.SkinFileName(), QStringLiteral("x.tws"));
}

// A colour picked from a picture whose colour the window shows already is kept as picked,
// top byte dropped, and is no change.
void DocumentTest::pickOfTheHeldColourIsNoChange()
{
    TSkinDocument document;
    auto skin = MakeSkin();
    // The top byte 0xAA is not part of the colour; the lower three bytes equal those picked below.
    skin->TransparentColor = 0xAA123456;
    document.Load(*skin, QString());
    QSignalSpy colour(&document, &TSkinDocument::TransparentColorChanged);
    // The false is what keeps this from counting as a user's change; setters() calls without it
    // and expects the flag to be set. The colour signal still comes once, and the snapshot saves
    // the value without its top byte.
    document.SetTransparentColor(0x00123456, false);
    QCOMPARE(document.TransparentColor(), COLORREF(0x00123456));
    QCOMPARE(colour.size(), 1);
    QVERIFY(!document.SkinChanged());
    QCOMPARE(document.Snapshot()->TransparentColor, COLORREF(0x00123456));
}

void DocumentTest::fileNameAndFlagSignalOnlyChanges()
{
    TSkinDocument document;
    QSignalSpy file(&document, &TSkinDocument::SkinFileNameChanged);
    QSignalSpy changed(&document, &TSkinDocument::SkinChangedChanged);
    document.SetSkinFileName(QStringLiteral("a.tws"));
    // The same name again gives no second signal, nor does MarkSaved with that name below, hence a
    // count of 1.
    document.SetSkinFileName(QStringLiteral("a.tws"));
    // The first call sets the flag and signals true; the second finds it set and signals nothing.
    // MarkSaved then clears it and signals false, which makes two signals in all.
    document.SetProgramId(1);
    document.SetProgramId(2);
    document.MarkSaved(QStringLiteral("a.tws"));
    QCOMPARE(file.size(), 1);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(0).first().toBool(), true);
    QCOMPARE(changed.at(1).first().toBool(), false);
    // Load names the file and starts unchanged; a recovered skin is unsaved, and stays so
    // when its edits are undone.
    document.SetProgramId(1);
    auto skin = MakeSkin();
    document.Load(*skin, QStringLiteral("b.tws"));
    QCOMPARE(document.SkinFileName(), QStringLiteral("b.tws"));
    QVERIFY(!document.SkinChanged());
    // The same skin as just loaded, so the flag differs only because of the call used.
    document.LoadUnsaved(*skin, QStringLiteral("c.tws"));
    QCOMPARE(document.SkinFileName(), QStringLiteral("c.tws"));
    QVERIFY(document.SkinChanged());
    document.SetText(TSkinDocument::SkinName, QStringLiteral("x"));
    // Undo brings back the state right after LoadUnsaved, which was never saved, so the flag must
    // hold until MarkSaved.
    document.History()->undo();
    QVERIFY(document.SkinChanged());
    document.MarkSaved(QStringLiteral("c.tws"));
    QVERIFY(!document.SkinChanged());
    // A skin loaded after a recovered one starts saved.
    document.LoadUnsaved(*skin, QStringLiteral("d.tws"));
    // The unsaved state of the recovered skin must not carry over into the next load.
    document.Load(*skin, QStringLiteral("e.tws"));
    QVERIFY(!document.SkinChanged());
}

// Supplies main, which makes the application object and runs the slots. The .moc include after it
// is needed because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(DocumentTest)
#include "document_test.moc"
