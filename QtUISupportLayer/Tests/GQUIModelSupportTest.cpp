// Paths kept as texts in an item model: read in the drive form, found again
// in a nested item.
#include <gtest/gtest.h>

#include <QStandardItemModel>

#include <string>

#include "GBasicFrameworkCoreLayer.h"
#include "GBuffer.h"
#include "GPathName.h"
#include "GQStringSupport.h"
#include "GQUIModelSupport.h"
#include "GUTF8Encoding.h"
#include "TestSandbox.h"

namespace {

const int cPathRole = Qt::UserRole + 1;

std::string Portable(const GPathName& path)
{
    const GBuffer bytes = path.GetCrossPlatformString().GetBuffer(GUTF8Encoding::GetInstance());
    return std::string(reinterpret_cast<const char*>(bytes.GetPtr()), size_t(bytes.GetLength()));
}

class ModelPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize());
        root = QString::fromStdString(TestSandboxRoot()) + "/drive_c";
        auto* folder = new QStandardItem("Projects");
        folder->setData(root + "/Projects", cPathRole);
        auto* file = new QStandardItem("Brochure");
        file->setData(root + "/Projects/Brochure 1.pdf", cPathRole);
        auto* deeper = new QStandardItem("Über");
        deeper->setData(root + "/Projects/Ältere/Über.pdf", cPathRole);
        file->appendRow(deeper);
        folder->appendRow(file);
        auto* number = new QStandardItem("Count");
        number->setData(42, cPathRole);
        model.appendRow(folder);
        model.appendRow(number);
    }
    void TearDown() override { GBasicFrameworkCoreLayer::Finalize(); }
    QModelIndex File() const { return model.index(0, 0, model.index(0, 0)); }
    QModelIndex Nested() const { return model.index(0, 0, File()); }

    QString root;
    QStandardItemModel model;
};

TEST_F(ModelPaths, ReadsTheDriveForm)
{
    GPathName path;
    ASSERT_TRUE(GQUIModelSupport::GetDataPath(Nested(), cPathRole, path));
    EXPECT_EQ(Portable(path), "C:/Projects/Ältere/Über.pdf");
    ASSERT_TRUE(GQUIModelSupport::GetDataPath(model.index(0, 0), cPathRole, path));
    EXPECT_EQ(Portable(path), "C:/Projects");
}

TEST_F(ModelPaths, NoTextLeavesThePathAsItWas)
{
    GPathName path = GQStringSupport::ToGPathName(root + "/kept.txt", true);
    EXPECT_FALSE(GQUIModelSupport::GetDataPath(model.index(1, 0), cPathRole, path));
    EXPECT_FALSE(GQUIModelSupport::GetDataPath(QModelIndex(), cPathRole, path));
    EXPECT_FALSE(GQUIModelSupport::GetDataPath(model.index(0, 0), Qt::ToolTipRole, path));
    EXPECT_EQ(Portable(path), "C:/kept.txt");
}

TEST_F(ModelPaths, FindsANestedItemByItsPath)
{
    const GPathName wanted = GQStringSupport::ToGPathName(root + "/Projects/Ältere/Über.pdf", true);
    EXPECT_EQ(Portable(wanted), "C:/Projects/Ältere/Über.pdf");
    EXPECT_EQ(GQUIModelSupport::FindByPath(&model, wanted, cPathRole), Nested());
    const GPathName file = GQStringSupport::ToGPathName(root + "/Projects/Brochure 1.pdf", true);
    EXPECT_EQ(GQUIModelSupport::FindByPath(&model, file, cPathRole), File());
    const GPathName unknown = GQStringSupport::ToGPathName(root + "/Projects/none.pdf", true);
    EXPECT_FALSE(GQUIModelSupport::FindByPath(&model, unknown, cPathRole).isValid());
    // The role counts: the display texts are not paths.
    EXPECT_FALSE(GQUIModelSupport::FindByPath(&model, wanted, Qt::DisplayRole).isValid());
}

}  // namespace
