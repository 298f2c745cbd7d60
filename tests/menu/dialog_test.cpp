// The shared dialog's faces and the eyedropper, driven as a user would.
#include "menu/dialog_values.h"
#include "menu/dialog_window.h"
#include "menu/spoit_window.h"

#include "app/colors_gui.h"
#include "support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace rupa {
namespace {

// Colour texts are clamped to 0..255, with non-numbers such as "abc" giving 0, and font sizes are
// clamped to 1..2048.
TEST(DialogValues, ClampingAndCells) {
    const std::pair<const char*, int> colours[] = {
        {"300", 255}, {"-5", 0}, {"128", 128}, {"abc", 0}, {"255", 255}};
    for (const auto& [text, value] : colours)
        EXPECT_EQ(clampColorText(QString::fromLatin1(text)), value) << text;
    const std::pair<const char*, int> sizes[] = {
        {"0", 1}, {"5000", 2048}, {"12", 12}, {"-3", 1}, {"2048", 2048}};
    for (const auto& [text, value] : sizes)
        EXPECT_EQ(clampFontSize(QString::fromLatin1(text)), value) << text;
    // Cells 0, 3, 4, 8 and 15 are expected to be black, red, green, blue and white.
    EXPECT_EQ(colorCell(0), (Rgb{0, 0, 0}));
    EXPECT_EQ(colorCell(3), (Rgb{255, 0, 0}));
    EXPECT_EQ(colorCell(4), (Rgb{0, 255, 0}));
    EXPECT_EQ(colorCell(8), (Rgb{0, 0, 255}));
    EXPECT_EQ(colorCell(15), (Rgb{255, 255, 255}));
    // A tall, narrow picture stays within 1095 twips high; a small one keeps its size.
    const QSize tall = previewSize(QSize(40, 600));
    // A pixel counts as 15 twips here, so each preview side is multiplied by 15 before it is
    // compared with its limit.
    EXPECT_LE(tall.height() * 15, kPreviewHeightTwips);
    EXPECT_LE(tall.width() * 15, kPreviewWidthTwips);
    EXPECT_EQ(previewSize(QSize(32, 32)), QSize(32, 32));
    EXPECT_EQ(joinFolderAndFile(QStringLiteral("/a/b"), QStringLiteral("c.ico")),
              QStringLiteral("/a/b/c.ico"));
    // A root folder of "/" must not give a doubled slash.
    EXPECT_EQ(joinFolderAndFile(QStringLiteral("/"), QStringLiteral("c.ico")), QStringLiteral("/c.ico"));
}

TEST(ColorFace, SystemColourStartCancelAndOk) {
    test::TestEnv env;
    // The bars are expected to show colorFromStored's colour, but Color() must give back this
    // stored value unchanged.
    const qint32 windowColour = qint32(0x80000005u);
    const QColor real = colorFromStored(windowColour);
    {
        frmDialog d;
        d.setColor(windowColour);
        // Cancel through the blocking get: the starting value comes back exactly.
        QTimer::singleShot(0, &d, [&d] {
            EXPECT_EQ(d.hsbColor[0]->value(), QColor(colorFromStored(qint32(0x80000005u))).red());
            QTest::mouseClick(d.hsbColor[1], Qt::LeftButton); // the bar moves a page
            d.Command3->click();
        });
        EXPECT_EQ(d.Color(), windowColour);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("色を選択してください"));
    }
    frmDialog d;
    d.setColor(windowColour);
    // beginColor does not block, so the bars can be read at once; they hold the resolved colour's
    // components.
    d.beginColor();
    EXPECT_EQ(d.hsbColor[0]->value(), real.red());
    EXPECT_EQ(d.hsbColor[1]->value(), real.green());
    EXPECT_EQ(d.hsbColor[2]->value(), real.blue());
    // Cell 3 is red, so the red text becomes 255.
    QTest::mouseClick(d.lblColorCell[3], Qt::LeftButton);
    EXPECT_EQ(d.txtColor[0]->text(), QStringLiteral("255"));
    d.txtColor[1]->clear();
    // The text is clamped while it is typed: "300" shows as 255 and the green bar follows it.
    QTest::keyClicks(d.txtColor[1], QStringLiteral("300"));
    EXPECT_EQ(d.txtColor[1]->text(), QStringLiteral("255"));
    EXPECT_EQ(d.hsbColor[1]->value(), 255);
    d.txtColor[2]->clear();
    QTest::keyClicks(d.txtColor[2], QStringLiteral("-5"));
    EXPECT_EQ(d.txtColor[2]->text(), QStringLiteral("0"));
    d.Command4->click();
    // After red 255, green 255 and blue 0, the answer is 0x00FFFF, with red in the low byte (see
    // 10 | 20 << 8 | 30 << 16 below).
    EXPECT_EQ(d.colorAnswer(), 0x00FFFF);
}

TEST(ColorFace, EyedropperTakesThePixelUnderThePointer) {
    test::TestEnv env;
    frmDialog d;
    d.setColor(0);
    d.beginColor();
    // Only the pixel at (50, 20) differs from white, so a pick anywhere else would give 255s.
    QImage still(200, 100, QImage::Format_RGB32);
    still.fill(Qt::white);
    still.setPixelColor(50, 20, QColor(10, 20, 30));
    auto* spoit = new frmSpoit(&d, still);
    spoit->setGeometry(0, 0, 200, 100);
    QPointer<frmSpoit> alive(spoit);
    spoit->show();
    // The press takes that pixel and schedules the window's deletion, and the posted
    // DeferredDelete is run so the QPointer becomes null.
    QTest::mousePress(spoit, Qt::LeftButton, {}, QPoint(50, 20));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive) << "closed by the press";
    EXPECT_EQ(d.hsbColor[0]->value(), 10);
    EXPECT_EQ(d.hsbColor[1]->value(), 20);
    EXPECT_EQ(d.hsbColor[2]->value(), 30);
    d.Command4->click();
    EXPECT_EQ(d.colorAnswer(), 10 | (20 << 8) | (30 << 16));
}

TEST(FontFace, SizesAreClampedAndCancelKeepsTheStart) {
    test::TestEnv env;
    frmDialog d;
    QFont start(QStringLiteral("Noto Sans CJK JP"), 12);
    d.SetFont(start);
    d.beginFont();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("フォントを選択してください"));
    // Combo1 is expected to offer eight sizes.
    EXPECT_EQ(d.Combo1->count(), 8);
    // An edited size is clamped at once: 0 becomes 1 and 5000 becomes 2048, and the sample label
    // follows.
    d.Combo1->setEditText(QStringLiteral("0"));
    EXPECT_EQ(d.Combo1->currentText(), QStringLiteral("1"));
    d.Combo1->setEditText(QStringLiteral("5000"));
    EXPECT_EQ(d.Combo1->currentText(), QStringLiteral("2048"));
    EXPECT_EQ(d.lblFontTest->font().pointSize(), 2048);
    d.chkBold->click();
    // Command6 cancels, so the bold change is dropped and the starting font comes back.
    d.Command6->click();
    EXPECT_EQ(d.fontAnswer(), start);
    d.beginFont();
    d.chkItalic->click();
    d.Combo1->setEditText(QStringLiteral("14"));
    // Command5 accepts, keeping italic and size 14.
    d.Command5->click();
    EXPECT_TRUE(d.fontAnswer().italic());
    EXPECT_EQ(d.fontAnswer().pointSize(), 14);
}

TEST(FileFace, OkWaitsForAFileAndThePreviewStaysSmall) {
    test::TestEnv env;
    QImage tall(40, 600, QImage::Format_RGB32);
    tall.fill(Qt::blue);
    // readme.txt does not match the pattern, so File1 lists only tall.bmp.
    env.writeFile(QStringLiteral("pics/readme.txt"), QByteArray("not a picture"));
    ASSERT_TRUE(tall.save(env.programFolder() + QStringLiteral("pics/tall.bmp"), "BMP"));
    frmDialog d;
    d.setPattern(QStringLiteral("*.ico;*.bmp;*.gif;*.jpg"));
    d.showFolder(env.programFolder() + QStringLiteral("pics"));
    EXPECT_EQ(d.File1->count(), 1);
    d.beginPath();
    // OK with no file chosen beeps once and leaves the answer at 0.
    d.Command1->click();
    EXPECT_EQ(env.box().beeps, 1);
    EXPECT_EQ(d.answer, 0) << "still waiting";

    // Choosing the file loads a preview that is scaled down to stay within the height limit.
    d.File1->setCurrentRow(0);
    ASSERT_FALSE(d.Image1->pixmap().isNull());
    EXPECT_LE(d.Image1->pixmap().height() * 15, kPreviewHeightTwips);
    d.Command1->click();
    EXPECT_EQ(d.pathAnswer(), env.programFolder() + QStringLiteral("pics/tall.bmp"));

    // A typed path that is no folder is refused; a good one is shown.
    env.box().inputNext(QStringLiteral("/no/such/share"));
    // Command7 asks for a path in an input box, and a folder that does not exist is refused with a
    // message.
    d.Command7->click();
    ASSERT_EQ(env.box().inputsShown.size(), 1);
    EXPECT_EQ(env.box().inputsShown[0].title, QStringLiteral("ネットワークパスを入力してください。"));
    EXPECT_EQ(env.box().texts().last(), QStringLiteral("ネットワークパスが不正です。"));
    // The program folder is accepted, and Dir1 then lists its pics subfolder.
    env.box().inputNext(env.programFolder());
    d.Command7->click();
    EXPECT_TRUE(d.Dir1->findItems(QStringLiteral("pics"), Qt::MatchExactly).size() == 1);
}

} // namespace
} // namespace rupa
