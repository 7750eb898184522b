// The kit's wizard: set up as the kit's dialogs are, its side picture from
// the kit's artwork, and its modal run between the host's hooks, played by
// the modal driver.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>
#include <QWizardPage>

#include "GFileSystemBase.h"
#include "GPathName.h"
#include "GQStringSupport.h"
#include "GQUILayer.h"
#include "GQUINativeWindow.h"
#include "GQUIWizard.h"
#include "GString.h"
#include "KitRunTest.h"
#include "KitTestSupport.h"
#include "ModalDriver.h"
#include "PWin32FileSystemImp.h"
#include "TestScreenshot.h"

namespace {

using KitTest::HeardHooks;
using KitTest::HookCall;

const QString cPictureName = QStringLiteral("GQUIWizardWin620x440.bmp");

void SetArtworkFolder(const QString& folder)
{
    GFileSystemBase<PWin32FileSystemImp>::AddSpecialPath(
        54, GQStringSupport::ToGPathName(folder, true));
}

QWizardPage* MakePage(const QString& title, const QString& text)
{
    auto* page = new QWizardPage;
    page->setTitle(title);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    layout->addWidget(label);
    return page;
}

class WizardTest : public KitTest::RunningKitTest {
protected:
    void SetUp() override
    {
        KitTest::RunningKitTest::SetUp();
        SetArtworkFolder(QString::fromUtf8(KIT_ARTWORK_DIR));
        static HWND host = KitTest::MakeHostWindow();
        GQUILayer::SetHostWindowProvider([] { return host; });
    }
};

TEST_F(WizardTest, IsSetUpAsTheKitsDialogsAre)
{
    GQUIWizard wizard(GString("Install an Ostrane"), nullptr);
    ASSERT_NE(GQUILayer::GetHostParentWidget(), nullptr);
    EXPECT_EQ(wizard.parentWidget(), GQUILayer::GetHostParentWidget());
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Install an Ostrane"));
    EXPECT_EQ(wizard.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(wizard.isModal());
    EXPECT_TRUE(wizard.isSizeGripEnabled());
    EXPECT_TRUE(wizard.windowFlags() & Qt::Dialog);
    EXPECT_FALSE(wizard.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_TRUE(wizard.windowFlags() & Qt::WindowTitleHint);
    // A plain wizard here has the button, so the kit's took it away.
    QWizard plain;
    EXPECT_TRUE(plain.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(QString::fromLatin1(wizard.metaObject()->className()), QStringLiteral("GQUIWizard"));
}

TEST_F(WizardTest, AGivenParentIsKept)
{
    QWidget owner;
    GQUIWizard wizard(GString("Steps"), &owner);
    EXPECT_EQ(wizard.parentWidget(), &owner);
    EXPECT_TRUE(wizard.isWindow());
}

TEST_F(WizardTest, KeepsTheIconItHadBeforeItsFlagsChanged)
{
    // No host window, so the icon comes from the application alone.
    GQUILayer::SetHostWindowProvider(nullptr);
    const QIcon previous = QApplication::windowIcon();
    QPixmap before(16, 16);
    before.fill(Qt::red);
    QApplication::setWindowIcon(QIcon(before));
    GQUIWizard wizard(GString("Steps"), nullptr);
    QPixmap after(16, 16);
    after.fill(Qt::blue);
    QApplication::setWindowIcon(QIcon(after));
    // Set on the window itself, the icon no longer follows the application's.
    const QImage shown = wizard.windowIcon().pixmap(16, 16).toImage();
    QApplication::setWindowIcon(previous);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(Qt::red));
}

TEST_F(WizardTest, TheSidePictureIsTheKitsArtworkScaledTo310High)
{
    const QImage file(QDir(QString::fromUtf8(KIT_ARTWORK_DIR)).filePath(cPictureName));
    ASSERT_FALSE(file.isNull()) << "the artwork generator did not draw the wizard's picture";
    ASSERT_EQ(file.size(), QSize(620, 440));
    GQUIWizard wizard(GString("Steps"), nullptr);
    const QPixmap watermark = wizard.pixmap(QWizard::WatermarkPixmap);
    ASSERT_FALSE(watermark.isNull());
    EXPECT_EQ(watermark.height(), 310);
    EXPECT_EQ(watermark.width(), qRound(620 * 310 / 440.0));
    // The picture's own pixels, smoothly scaled.
    const QImage expected = file.scaledToHeight(310, Qt::SmoothTransformation);
    const QImage got = watermark.toImage().convertToFormat(expected.format());
    for (const QPoint at : {QPoint(5, 5), QPoint(218, 213), QPoint(218, 300), QPoint(430, 150)})
        EXPECT_EQ(got.pixel(at), expected.pixel(at)) << at.x() << "," << at.y();
}

TEST_F(WizardTest, WithoutThePictureThereIsNoSidePicture)
{
    const QString empty = QString::fromLocal8Bit(qgetenv("STANDIN_ROOT")) +
                          QStringLiteral("/drive_c/EmptyArtwork");
    ASSERT_TRUE(QDir().mkpath(empty));
    SetArtworkFolder(empty);
    GQUIWizard wizard(GString("Steps"), nullptr);
    EXPECT_TRUE(wizard.pixmap(QWizard::WatermarkPixmap).isNull());
    wizard.addPage(MakePage(QStringLiteral("Only page"), QStringLiteral("Nothing beside me.")));
    ModalDriver driver;
    driver.Then([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(wizard.RunModal(), int(QDialog::Rejected));
}

TEST_F(WizardTest, RunModalRunsBetweenTheHostsHooksWithTheWindowsHandle)
{
    GQUIWizard wizard(GString("Install an Ostrane"), nullptr);
    wizard.addPage(MakePage(QStringLiteral("Choose the package"),
                            QStringLiteral("The wizard copies the package into the workflow "
                                           "folder and registers it with the printer processor.")));
    wizard.addPage(MakePage(QStringLiteral("Done"), QStringLiteral("The Ostrane is ready.")));
    wizard.resize(760, 420);
    HeardHooks().clear();
    std::vector<HookCall> heardInside;
    ModalDriver driver;
    driver.Then([&](QWidget* modal) {
        EXPECT_EQ(modal, &wizard);
        heardInside = HeardHooks();
        SaveScreenshot(modal);
        wizard.next();
        EXPECT_EQ(wizard.currentId(), 1);
        static_cast<QDialog*>(modal)->done(QDialog::Accepted);
    });
    EXPECT_EQ(wizard.RunModal(), int(QDialog::Accepted));

    const HWND handle = GQUINativeWindow::GetHandle(&wizard);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(IsWindow(handle));
    const std::vector<HookCall> begin{{'b', handle}};
    const std::vector<HookCall> both{{'b', handle}, {'e', handle}};
    EXPECT_EQ(heardInside, begin);
    EXPECT_EQ(HeardHooks(), both);
}

}  // namespace
