// The kit's support functions: colours, widths, placement, artwork, the
// placeholder pixmap, single-widget geometry, tree paths and label texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QToolButton>
#include <QTreeWidget>

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "GFileSystemBase.h"
#include "GQUILayer.h"
#include "GQUISupport.h"
#include "GScreenColor.h"
#include "PWin32FileSystemImp.h"
#include "SettingsSaveTestSupport.h"
#include "TestScreenshot.h"
#include "../../PlatformServices/Tests/PathTestSupport.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

using GFileSystem = GFileSystemBase<PWin32FileSystemImp>;

QString SandboxDriveC()
{
    // The tests look for files on the C: drive under this folder: the value of STANDIN_ROOT with
    // "/drive_c" added.
    return QString::fromLocal8Bit(qgetenv("STANDIN_ROOT")) + QStringLiteral("/drive_c");
}

TEST(GQUISupport, ColoursConvertBothWaysWithoutAlpha)
{
    // The cases cover black, a colour built from fractions and one built from 0..255 integers.
    // Each is checked through all three conversions to QColor and converted back again.
    const struct {
        GScreenColor screen;
        QColor qt;
    } cases[] = {
        {GScreenColor(0.0, 0.0, 0.0), QColor(0, 0, 0)},
        {GScreenColor(1.0, 0.5, 0.0), QColor::fromRgbF(1.0, 0.5, 0.0)},
        {GScreenColor(int32_t(12), int32_t(200), int32_t(255)), QColor(12, 200, 255)},
    };
    for (const auto& c : cases) {
        // Both targets start transparent, so an alpha of 255 afterwards shows that the conversion
        // sets full alpha itself rather than keeping the old one.
        QColor first(Qt::transparent), second(Qt::transparent);
        GQUISupport::SetQColor(c.screen, first);
        // SetQColor is overloaded to take its two arguments in either order.
        GQUISupport::SetQColor(second, c.screen);
        for (const QColor& color : {first, second, GQUISupport::ToQColor(c.screen)}) {
            EXPECT_EQ(color.rgb(), c.qt.rgb());
            EXPECT_EQ(color.alpha(), 255);
        }
        const GScreenColor back = GQUISupport::ToGScreenColor(c.qt);
        EXPECT_EQ(back.GetRedIntValue(), c.qt.red());
        EXPECT_EQ(back.GetGreenIntValue(), c.qt.green());
        EXPECT_EQ(back.GetBlueIntValue(), c.qt.blue());
    }
    // Alpha is dropped; an invalid colour is black.
    const GScreenColor translucent = GQUISupport::ToGScreenColor(QColor(255, 0, 0, 10));
    EXPECT_DOUBLE_EQ(translucent.GetRed(), 1.0);
    EXPECT_DOUBLE_EQ(translucent.GetBlue(), 0.0);
    // An invalid QColor converts to a default-constructed GScreenColor.
    EXPECT_EQ(GQUISupport::ToGScreenColor(QColor()), GScreenColor());
}

TEST(GQUISupport, ListAndComboWidthsFollowTheirWidestTextInTheirOwnFont)
{
    QFont big = QApplication::font();
    // Tripling the point size makes the widest text measure wider than in the application font.
    // That shows the widths are taken in each widget's own font.
    big.setPointSize(big.pointSize() * 3);
    const QStringList texts{QStringLiteral("a"), QStringLiteral("a much wider entry"),
                            QStringLiteral("mid")};
    const int widest = QFontMetrics(big).horizontalAdvance(texts[1]);
    ASSERT_GT(widest, QFontMetrics(QApplication::font()).horizontalAdvance(texts[1]));

    QListWidget list;
    // An empty list gives 50, the margin alone. Filled, the list gives the widest text plus that
    // margin.
    EXPECT_EQ(GQUISupport::GetListWidgetWidth(&list), 50);
    list.setFont(big);
    list.addItems(texts);
    EXPECT_EQ(GQUISupport::GetListWidgetWidth(&list), widest + 50);

    QComboBox box;
    box.setFont(big);
    box.addItems(texts);
    // At width 10 the result is the widest text plus 40. At widest + 500 it is the box's own
    // width. An empty 5-wide box gives 40. All three agree with the larger of the current width
    // and the widest text plus 40.
    box.resize(10, box.height());
    EXPECT_EQ(GQUISupport::GetComboBoxWidth(&box), widest + 40);
    box.resize(widest + 500, box.height());
    EXPECT_EQ(GQUISupport::GetComboBoxWidth(&box), widest + 500);
    QComboBox empty;
    empty.resize(5, 20);
    EXPECT_EQ(GQUISupport::GetComboBoxWidth(&empty), 40);
}

TEST(GQUISupport, CentresTheFrameOnTheCursorsScreen)
{
    // Off every screen the primary one is taken.
    for (const QPoint cursor : {QPoint(100, 100), QPoint(-5000, -5000)}) {
        QCursor::setPos(cursor);
        QWidget window;
        window.resize(123, 77);
        window.move(0, 0);
        // The window is shown before centring, so its frame geometry includes the frame that gets
        // centred.
        window.show();
        GQUISupport::CenterOnCursorScreen(&window);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QPoint offset = window.frameGeometry().center() - screen.center();
        // The sizes 123 and 77 are odd, so the centre can land one pixel either way; the tolerance
        // allows for that.
        EXPECT_LE(qAbs(offset.x()), 1);
        EXPECT_LE(qAbs(offset.y()), 1);
    }
}

// The artwork folder is special folder 54 in the sandbox.
class GQUISupportArtworkTest : public PathTest {
protected:
    void SetUp() override
    {
        PathTest::SetUp();
        // Special folder 54 is pointed at C:/Program/Artwork, and the matching folder is made on
        // disk. The three images have different sizes and colours, so size and colour tell which
        // file was loaded.
        GFileSystem::AddSpecialPath(54, Path(u"C:/Program/Artwork"));
        mFolder = SandboxDriveC() + QStringLiteral("/Program/Artwork");
        ASSERT_TRUE(QDir().mkpath(mFolder + QStringLiteral("/Buttons")));
        Write(QStringLiteral("Wide.png"), QSize(20, 10), Qt::red);
        Write(QStringLiteral("Buttons/On.png"), QSize(16, 16), Qt::green);
        Write(QStringLiteral("Buttons/Off.png"), QSize(24, 12), Qt::blue);
    }

    void Write(const QString& name, const QSize& size, Qt::GlobalColor color)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(mFolder + u'/' + name));
    }

    QString mFolder;
};

TEST_F(GQUISupportArtworkTest, PathsAreBelowTheArtworkFolderUnlessAbsolute)
{
    // Relative names resolve below the artwork folder, and subfolders in the name are kept.
    EXPECT_EQ(GQUISupport::GetArtworkFilePath(QStringLiteral("Wide.png")),
              mFolder + QStringLiteral("/Wide.png"));
    EXPECT_EQ(GQUISupport::GetArtworkFilePath(QStringLiteral("Buttons/On.png")),
              mFolder + QStringLiteral("/Buttons/On.png"));
    const QString absolute = mFolder + QStringLiteral("/Buttons/Off.png");
    EXPECT_EQ(GQUISupport::GetArtworkFilePath(absolute), absolute);
    // The icon loaded from the absolute path has exactly one size, the file's own 24x12.
    EXPECT_EQ(GQUISupport::LoadIcon(absolute).availableSizes(), QList<QSize>{QSize(24, 12)});
}

TEST_F(GQUISupportArtworkTest, LoadPixmapScalesOnlyWhenBothSizesAreGiven)
{
    // Scaling happens only when both sizes are positive: a -1 or 0 on either side keeps the file's
    // 20x10. Scaling ignores the aspect ratio (5x40). A missing file gives 0x0 whatever is asked
    // for.
    const struct {
        const char* name;
        int width, height;
        QSize expected;
    } cases[] = {
        {"Wide.png", -1, -1, QSize(20, 10)}, {"Wide.png", 16, 0, QSize(20, 10)},
        {"Wide.png", 0, 16, QSize(20, 10)},  {"Wide.png", 16, 16, QSize(16, 16)},
        {"Wide.png", 5, 40, QSize(5, 40)},   {"Wide.png", 1, 1, QSize(1, 1)},
        {"Missing.png", -1, -1, QSize(0, 0)}, {"Missing.png", 8, 8, QSize(0, 0)},
    };
    for (const auto& c : cases) {
        const QPixmap pixmap = GQUISupport::LoadPixmap(QString::fromLatin1(c.name), c.width, c.height);
        EXPECT_EQ(pixmap.size(), c.expected) << c.name << " " << c.width << "x" << c.height;
    }
    // A red pixel inside the 4x4 result shows the image content survives the scaling.
    EXPECT_EQ(GQUISupport::LoadPixmap(QStringLiteral("Wide.png"), 4, 4).toImage().pixelColor(1, 1),
              QColor(Qt::red));
    QLabel label;
    GQUISupport::SetLabelPixmap(&label, QStringLiteral("Wide.png"));
    // A label's pixmap keeps the file's natural size.
    EXPECT_EQ(label.pixmap(Qt::ReturnByValue).size(), QSize(20, 10));
}

TEST_F(GQUISupportArtworkTest, ButtonsTakeTheIconsFirstNormalOffSize)
{
    QPushButton button;
    GQUISupport::SetButtonIcon(&button, QStringLiteral("Wide.png"));
    // The button's icon size comes from the image, 20x10.
    EXPECT_EQ(button.iconSize(), QSize(20, 10));
    EXPECT_FALSE(button.icon().isNull());

    QPushButton missing;
    const QSize before = missing.iconSize();
    GQUISupport::SetButtonIcon(&missing, QStringLiteral("Missing.png"));
    // A missing file leaves the button's earlier icon size untouched.
    EXPECT_EQ(missing.iconSize(), before);

    QPushButton toggle;
    // The last two names are empty and add nothing to the icon, as the empty Active/On size list
    // below checks.
    GQUISupport::SetButtonIcons(&toggle, QStringLiteral("Buttons/On.png"),
                                QStringLiteral("Buttons/Off.png"), QString(), QString());
    // Icon size, minimum size and maximum size all equal 16x16, the size of the first image given.
    // The Off state shows Off.png's blue and the On state On.png's green.
    EXPECT_EQ(toggle.iconSize(), QSize(16, 16));
    EXPECT_EQ(toggle.minimumSize(), QSize(16, 16));
    EXPECT_EQ(toggle.maximumSize(), QSize(16, 16));
    const QIcon icon = toggle.icon();
    EXPECT_EQ(icon.pixmap(QSize(24, 12), QIcon::Normal, QIcon::Off).toImage().pixelColor(2, 2),
              QColor(Qt::blue));
    EXPECT_EQ(icon.pixmap(QSize(16, 16), QIcon::Normal, QIcon::On).toImage().pixelColor(2, 2),
              QColor(Qt::green));
    EXPECT_TRUE(icon.availableSizes(QIcon::Active, QIcon::On).isEmpty());

    QWidget parent;
    // The menu tool button is made with the given parent, opens its menu at once, and takes its
    // icon size from the image.
    QToolButton* menu = GQUISupport::CreateMenuToolButton(QStringLiteral("Wide.png"), &parent);
    EXPECT_EQ(menu->parent(), &parent);
    EXPECT_EQ(menu->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(menu->iconSize(), QSize(20, 10));
}

TEST(GQUISupport, PlaceholderIsOnePixelSmallerWithAGrayCross)
{
    const QColor window = QApplication::palette().color(QPalette::Window);
    const QColor gray(128, 128, 128);
    QPixmap pixmap;
    GQUISupport::CreatePlaceholderPixmap(QSize(40, 30), pixmap);
    // A 40x30 request gives 39x29, one pixel less each way.
    ASSERT_EQ(pixmap.size(), QSize(39, 29));
    const QImage image = pixmap.toImage();
    // Margins of 5: the corners and the middle of the edges keep the window
    // colour; the cross runs from (5, 5) to (33, 23) and crosses at its middle.
    for (const QPoint p : {QPoint(0, 0), QPoint(38, 28), QPoint(19, 2), QPoint(2, 14), QPoint(2, 2)})
        EXPECT_EQ(image.pixelColor(p), window) << p.x() << "," << p.y();
    // Only the cross's gray, blended into the window colour at its edges:
    // full gray 128 where a pixel is wholly covered, and in each quarter
    // around the middle (19, 14) an arm of it.
    int darkest = 255;
    // Dark pixels, those with red below 200, are counted by quarter around (19, 14). Index 1 means
    // left of x = 19 or above y = 14.
    int arms[2][2] = {{0, 0}, {0, 0}};
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c == window)
                continue;
            // Every pixel that isn't the window colour has equal red, green and blue, so only gray
            // and its blends appear. The darkest is exactly 128.
            EXPECT_TRUE(c.red() == c.green() && c.green() == c.blue()) << x << "," << y;
            darkest = qMin(darkest, c.red());
            if (c.red() < 200)
                ++arms[x < 19][y < 14];
        }
    EXPECT_EQ(darkest, gray.red());
    // At least 8 dark pixels in each quarter show that both diagonals reach all four corners.
    for (const auto& column : arms)
        for (int count : column)
            EXPECT_GE(count, 8);
    QLabel shown;
    shown.setPixmap(pixmap);
    shown.adjustSize();
    // The screenshot is only saved here; its result isn't checked.
    SaveScreenshot(&shown);

    const struct {
        QSize size;
        QSize expected;
    } small[] = {{QSize(2, 2), QSize(1, 1)}, {QSize(2, 9), QSize(1, 8)},
                 {QSize(1, 1), QSize(0, 0)}, {QSize(0, 5), QSize(0, 0)},
                 {QSize(5, 1), QSize(0, 0)}, {QSize(-3, -3), QSize(0, 0)}};
    // Each side shrinks by one, and any side of 1 or less gives a null pixmap. Starting from a 7x7
    // pixmap shows the output replaces it. Non-empty results this small hold only the window
    // colour, with no cross drawn.
    for (const auto& s : small) {
        QPixmap made(7, 7);
        GQUISupport::CreatePlaceholderPixmap(s.size, made);
        EXPECT_EQ(made.size(), s.expected) << s.size.width() << "x" << s.size.height();
        if (!s.expected.isEmpty()) {
            const QImage filled = made.toImage();
            for (int x = 0; x < filled.width(); ++x)
                for (int y = 0; y < filled.height(); ++y)
                    EXPECT_EQ(filled.pixelColor(x, y), window);
        } else {
            EXPECT_TRUE(made.isNull());
        }
    }
}

class GQUISupportGeometryTest : public PathTest {
protected:
    void SetUp() override
    {
        PathTest::SetUp();
        // Special folder 36 is pointed at C:/Prefs and made on disk. With no file set, the
        // geometry settings go to UIGeometrySettings.ini there.
        GFileSystem::AddSpecialPath(36, Path(u"C:/Prefs"));
        QDir().mkpath(SandboxDriveC() + QStringLiteral("/Prefs"));
    }
};

TEST_F(GQUISupportGeometryTest, PathsReachQtInTheFormQtOpens)
{
    // An empty path gives an empty string. C: maps below the sandbox folder and keeps its
    // non-ASCII name. Z: maps to the root of the host file system.
    EXPECT_EQ(GQUISupport::PathToQString(GPathName()), QString());
    EXPECT_EQ(GQUISupport::PathToQString(Path(u"C:/Prefs/Caf\u00e9.ini")),
              SandboxDriveC() + QStringLiteral("/Prefs/Caf\u00e9.ini"));
    EXPECT_EQ(GQUISupport::PathToQString(Path(u"Z:/etc/hosts")), QStringLiteral("/etc/hosts"));
    EXPECT_EQ(GQUISupport::GetGeometrySettingsPath(),
              SandboxDriveC() + QStringLiteral("/Prefs/UIGeometrySettings.ini"));
    // A file set explicitly wins over the default. Resetting it to an empty path and removing
    // folder 36 leaves no path at all.
    GQUILayer::SetGeometrySettingsFile(Path(u"C:/Other/G.ini"));
    EXPECT_EQ(GQUISupport::GetGeometrySettingsPath(), SandboxDriveC() + QStringLiteral("/Other/G.ini"));
    GQUILayer::SetGeometrySettingsFile(GPathName());
    GFileSystem::RemoveSpecialPath(36);
    EXPECT_EQ(GQUISupport::GetGeometrySettingsPath(), QString());
}

TEST_F(GQUISupportGeometryTest, WidgetGeometryIsKeptByClassAndObjectName)
{
    QWidget panel;
    panel.setObjectName(QStringLiteral("panel"));
    panel.setGeometry(30, 40, 150, 90);
    // Nothing stored yet: nothing changes.
    GQUISupport::RestoreWidgetGeometry(&panel);
    EXPECT_EQ(panel.geometry(), QRect(30, 40, 150, 90));
    GQUISupport::SaveWidgetGeometry(&panel);

    QWidget same;
    same.setObjectName(QStringLiteral("panel"));
    // A new widget of the same class and object name gets the stored geometry. The key includes
    // both, as the "QWidget_panel" entry checked later shows.
    GQUISupport::RestoreWidgetGeometry(&same);
    EXPECT_EQ(same.geometry(), QRect(30, 40, 150, 90));

    QWidget other;
    other.setObjectName(QStringLiteral("other"));
    other.setGeometry(1, 2, 50, 60);
    // A different object name finds nothing stored, so the widget keeps its own geometry.
    GQUISupport::RestoreWidgetGeometry(&other);
    EXPECT_EQ(other.geometry(), QRect(1, 2, 50, 60));

    // Without a file nothing is read or written.
    GFileSystem::RemoveSpecialPath(36);
    // With folder 36 removed and no file set the path is empty, so both calls do nothing.
    GQUISupport::SaveWidgetGeometry(&other);
    GQUISupport::RestoreWidgetGeometry(&other);
    EXPECT_EQ(other.geometry(), QRect(1, 2, 50, 60));
}

// A widget's geometry saved without room leaves the earlier file whole and
// nothing beside it; the file keeps the user's other geometry.
TEST_F(GQUISupportGeometryTest, AWidgetSaveThatRunsOutOfRoomLeavesTheEarlierFileWhole)
{
    const QString file = GQUISupport::GetGeometrySettingsPath();
    // One pass starts from a file the panel has saved before, the other from a file holding only
    // the user's key.
    for (const bool earlierSave : {true, false}) {
        SCOPED_TRACE(earlierSave ? "after an earlier save" : "the user's geometry only");
        // Removing the file makes each pass start from nothing.
        QFile::remove(file);
        QWidget panel;
        panel.setObjectName(QStringLiteral("panel"));
        panel.setGeometry(30, 40, 150, 90);
        if (earlierSave)
            GQUISupport::SaveWidgetGeometry(&panel);
        {
            // The scope ends this QSettings, which writes the user's key to disk before the save
            // under test.
            QSettings user(file, QSettings::IniFormat);
            user.setValue(QStringLiteral("Geometry/OtherWindow"), QByteArray("user-layout"));
        }
        panel.setGeometry(35, 45, 170, 110);
        ExpectSavesOutOfRoomKeepTheEarlierFile(file, [&] { GQUISupport::SaveWidgetGeometry(&panel); });
        QSettings back(file, QSettings::IniFormat);
        // Whatever the helper does with the save, the user's key must still read back afterwards.
        EXPECT_EQ(back.value(QStringLiteral("Geometry/OtherWindow")).toByteArray(), QByteArray("user-layout"));
    }
}

// What Qt's own save did stays: a missing folder is made, a path of any
// length works, a link stays a link with its target written, and the file
// keeps its permissions.
TEST_F(GQUISupportGeometryTest, AWidgetSaveMakesItsFolderFollowsLinksAndKeepsPermissions)
{
    const QString drive = SandboxDriveC();
    // Over 260 units in its Win32 form.
    const std::u16string deep =
        u"C:/New/" + std::u16string(120, u'd') + u"/" + std::u16string(130, u'e') + u"/G.ini";
    QWidget panel;
    panel.setObjectName(QStringLiteral("panel"));
    panel.setGeometry(30, 40, 150, 90);
    for (const std::u16string& path : {std::u16string(u"C:/New/Sub/G.ini"), deep}) {
        SCOPED_TRACE(path.size());
        GQUILayer::SetGeometrySettingsFile(Path(path));
        const QString file = GQUISupport::GetGeometrySettingsPath();
        // The folder must not exist beforehand, so the save itself has to create it.
        ASSERT_FALSE(QFileInfo::exists(QFileInfo(file).absolutePath()));
        GQUISupport::SaveWidgetGeometry(&panel);
        QWidget same;
        same.setObjectName(QStringLiteral("panel"));
        GQUISupport::RestoreWidgetGeometry(&same);
        EXPECT_EQ(same.geometry(), QRect(30, 40, 150, 90));
        // Only G.ini is left in the folder, with nothing written beside it.
        EXPECT_EQ(SettingsFolderEntries(file), "G.ini");
    }

    const QString target = drive + QStringLiteral("/Prefs/Real.ini");
    const QString link = drive + QStringLiteral("/Prefs/UIGeometrySettings.ini");
    PutSettingsFileBytes(target, "[Geometry]\nOtherWindow=@ByteArray(user-layout)\n");
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    // The link is relative and sits in the same folder as its target. After the reset below, it is
    // the default settings path.
    ASSERT_EQ(symlink("Real.ini", QFile::encodeName(link).constData()), 0) << strerror(errno);
    GQUILayer::SetGeometrySettingsFile(GPathName());
    ASSERT_EQ(GQUISupport::GetGeometrySettingsPath(), link);
    GQUISupport::SaveWidgetGeometry(&panel);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QSettings back(target, QSettings::IniFormat);
    EXPECT_EQ(back.value(QStringLiteral("Geometry/OtherWindow")).toByteArray(), QByteArray("user-layout"));
    EXPECT_TRUE(back.contains(QStringLiteral("Geometry/QWidget_panel")));
    // The target was given owner read and write. QFile reports the matching user bits alongside
    // them, and the save must not change either.
    EXPECT_EQ(QFile::permissions(target),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Only the link and its target are in the folder, so the save added nothing next to them.
    EXPECT_EQ(SettingsFolderEntries(link), "Real.ini, UIGeometrySettings.ini");
}

// QSettings keeps what it read of a file while the file's size and
// modification time stay as they were, so a save never gives the file a time
// at or before the one it had: even one dated ahead of the clock.
TEST_F(GQUISupportGeometryTest, ASavedFileIsNewerThanTheOneItReplaces)
{
    const QString file = GQUISupport::GetGeometrySettingsPath();
    PutSettingsFileBytes(file, "[Geometry]\nOtherWindow=@ByteArray(user-layout)\n");
    // An hour past the clock, so a save stamped with the current time would look older.
    const QDateTime ahead = QDateTime::currentDateTime().addSecs(3600);
    {
        QFile dated(file);
        ASSERT_TRUE(dated.open(QIODevice::ReadWrite));
        ASSERT_TRUE(dated.setFileTime(ahead, QFileDevice::FileModificationTime));
    }
    QWidget panel;
    panel.setObjectName(QStringLiteral("panel"));
    panel.setGeometry(30, 40, 150, 90);
    // Restoring first makes QSettings read the file and keep what it read, tied to the file's size
    // and time.
    GQUISupport::RestoreWidgetGeometry(&panel);  // QSettings has now read the file
    GQUISupport::SaveWidgetGeometry(&panel);
    // The new time must be later than the future one, or the cached contents could be taken as
    // still valid.
    EXPECT_GT(QFileInfo(file).lastModified(), ahead);
    QWidget same;
    same.setObjectName(QStringLiteral("panel"));
    // A new widget getting the saved geometry shows that the new contents are read, not the old
    // ones.
    GQUISupport::RestoreWidgetGeometry(&same);
    EXPECT_EQ(same.geometry(), QRect(30, 40, 150, 90));
}

TEST(GQUISupport, TreePathsLeadBackToTheirItems)
{
    QTreeWidget tree;
    // The tree has 3 top-level items, each with 3 children, each of those with 4 leaves.
    for (int top = 0; top < 3; ++top) {
        auto* item = new QTreeWidgetItem(&tree, QStringList(QString::number(top)));
        for (int child = 0; child < 3; ++child) {
            auto* middle = new QTreeWidgetItem(item);
            for (int leaf = 0; leaf < 4; ++leaf)
                new QTreeWidgetItem(middle);
        }
    }
    QTreeWidgetItem* deep = tree.topLevelItem(1)->child(0)->child(2);
    GTable<int32_t> path;
    // The path starts with 99 in it. The result (1, 0, 2) holds no 99, so GetTreeItemPath replaces
    // the table's contents.
    path.Append(99);
    GQUISupport::GetTreeItemPath(&tree, deep, path);
    EXPECT_THAT(std::vector<int32_t>(path.GetData(), path.GetData() + path.GetCount()),
                ElementsAre(1, 0, 2));

    // Every item's path must lead back to that same item.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        GQUISupport::GetTreeItemPath(&tree, *it, path);
        EXPECT_EQ(GQUISupport::GetTreeItem(path, &tree), *it);
    }

    // Each entry leads nowhere. Empty; top index 3 of three; negative; child 3 of three; leaf 4 of
    // four; and a fourth level below the leaves.
    const std::vector<std::vector<int32_t>> nowhere = {{}, {3}, {-1}, {0, 3}, {0, 0, 4}, {0, 0, 0, 0}};
    for (const auto& indices : nowhere) {
        GTable<int32_t> table;
        for (int32_t index : indices)
            table.Append(index);
        EXPECT_EQ(GQUISupport::GetTreeItem(table, &tree), nullptr) << indices.size();
    }
}

// "W1" and "W2" stand for the widgets, any other text for a label's text.
std::vector<std::string> Describe(const GTable<QWidget*>& result, QWidget* w1, QWidget* w2)
{
    std::vector<std::string> described;
    // Each entry becomes "W1", "W2", a quoted label text, or "?" for any other widget.
    for (int32_t i = 0; i < result.GetCount(); ++i) {
        if (result[i] == w1)
            described.push_back("W1");
        else if (result[i] == w2)
            described.push_back("W2");
        else if (auto* label = qobject_cast<QLabel*>(result[i]))
            described.push_back("'" + label->text().toStdString() + "'");
        else
            described.push_back("?");
    }
    return described;
}

TEST(GQUISupport, SplitLabelTextPlacesWidgetsAtTheirPlaceholders)
{
    // %1 and %2 take widgets 0 and 1; a placeholder with no widget, such as %3, is dropped. One
    // space next to a placeholder is dropped, so "a  %1  b" leaves "a " and " b". Text that is
    // only a space makes no label. A % without a digit 1 or 2 after it stays as text, as with
    // "%0", "%a" or "end %".
    const struct {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {"Copy %1 to the folder %2", {"'Copy'", "W1", "'to the folder'", "W2"}},
        {"%1%2", {"W1", "W2"}},
        {"100% sure", {"'100% sure'"}},
        {"%3 word", {"'word'"}},
        {"a  %1  b", {"'a '", "W1", "' b'"}},
        {"%2 then %1", {"W2", "'then'", "W1"}},
        {"end %", {"'end %'"}},
        {"%0 and %a", {"'%0 and %a'"}},
        {"50 %%1 off", {"'50 %'", "W1", "'off'"}},
        {"%1", {"W1"}},
        {" %1 ", {"W1"}},
        {"", {}},
    };
    QLabel w1, w2;
    GTable<QWidget*> widgets;
    widgets.Append(&w1);
    widgets.Append(&w2);
    for (const auto& c : cases) {
        GTable<QWidget*> result;
        // Each case starts from an empty result.
        GQUISupport::SplitLabelText(QString::fromUtf8(c.text), widgets, result);
        EXPECT_THAT(Describe(result, &w1, &w2), ElementsAreArray(c.expected)) << c.text;
        for (int32_t i = 0; i < result.GetCount(); ++i) {
            // The labels made have no parent, so the caller owns them and must delete them.
            if (result[i] != &w1 && result[i] != &w2) {
                EXPECT_EQ(result[i]->parent(), nullptr);
                delete result[i];
            }
        }
    }
    // The result is added to, not replaced.
    GTable<QWidget*> result;
    // A result that already holds W2 keeps it, with W1 added after it.
    result.Append(&w2);
    GQUISupport::SplitLabelText(QStringLiteral("%1"), widgets, result);
    EXPECT_THAT(Describe(result, &w1, &w2), ElementsAre("W2", "W1"));
}

}  // namespace
