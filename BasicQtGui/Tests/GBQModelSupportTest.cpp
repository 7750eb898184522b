/*
 * Tests GBQModelSupport's two helpers against a small QStandardItemModel tree. GetDataString reads
 * one role of an index into an output string, and only when that data is a string. FindByData
 * searches a model's first column depth first from the top, for an exact, case-sensitive match in
 * a given role. The Tree fixture holds two items with the same display text at different depths,
 * so the search order shows, and a number item, so non-string data can be told apart.
 */
#include <gtest/gtest.h>

#include <QStandardItemModel>

#include "GBQModelSupport.h"

namespace {

// A tree:
//   "root"        (user data "r")
//     "shared"    (user data "s1")
//     "child"
//   "shared"      (user data "s2")
//   "number"      (display data 42)
// with "column one" in column 1 of the first row.
struct Tree {
    // The model takes ownership of each item as it is appended; the pointers are kept only to
    // build indexes in the tests.
    QStandardItemModel model;
    QStandardItem* root = new QStandardItem(QStringLiteral("root"));
    QStandardItem* sharedChild = new QStandardItem(QStringLiteral("shared"));
    QStandardItem* sharedTop = new QStandardItem(QStringLiteral("shared"));
    QStandardItem* number = new QStandardItem;

    Tree()
    {
        root->setData(QStringLiteral("r"), Qt::UserRole);
        sharedChild->setData(QStringLiteral("s1"), Qt::UserRole);
        sharedTop->setData(QStringLiteral("s2"), Qt::UserRole);
        // Stored as an int, not a string, so GetDataString is expected to refuse it.
        number->setData(42, Qt::DisplayRole);
        root->appendRow(sharedChild);
        root->appendRow(new QStandardItem(QStringLiteral("child")));
        // Two items in one row: the second lands in column 1, which FindByData is expected not to
        // search.
        model.appendRow({root, new QStandardItem(QStringLiteral("column one"))});
        model.appendRow(sharedTop);
        model.appendRow(number);
    }
};

}  // namespace

TEST(GBQModelSupport, GetDataStringReadsStringsOnly)
{
    Tree tree;
    struct Case {
        // found is the expected return value; text is what out must hold afterwards, where "kept"
        // means it was left untouched.
        const char* what;
        QModelIndex index;
        int role;
        bool found;
        QString text;
    } cases[] = {
        {"display text", tree.root->index(), Qt::DisplayRole, true, "root"},
        {"user text", tree.sharedChild->index(), Qt::UserRole, true, "s1"},
        {"integer", tree.number->index(), Qt::DisplayRole, false, "kept"},
        {"no data for role", tree.root->index(), Qt::ToolTipRole, false, "kept"},
        {"invalid index", QModelIndex(), Qt::DisplayRole, false, "kept"},
    };
    for (const Case& c : cases) {
        // out starts as "kept" so that a failed read can be seen to leave the string unchanged.
        QString out = QStringLiteral("kept");
        EXPECT_EQ(GBQModelSupport::GetDataString(c.index, c.role, out), c.found) << c.what;
        EXPECT_EQ(out, c.text) << c.what;
    }
}

TEST(GBQModelSupport, GetDataStringWithoutRoleReadsTheDisplayText)
{
    Tree tree;
    QString out = QStringLiteral("kept");
    // The two-argument overload is expected to read Qt::DisplayRole.
    EXPECT_TRUE(GBQModelSupport::GetDataString(tree.sharedTop->index(), out));
    EXPECT_EQ(out, QStringLiteral("shared"));
    out = QStringLiteral("kept");
    EXPECT_FALSE(GBQModelSupport::GetDataString(tree.number->index(), out));
    EXPECT_EQ(out, QStringLiteral("kept"));
}

TEST(GBQModelSupport, FindByDataSearchesTheTreeFromTheFirstItem)
{
    Tree tree;
    struct Case {
        const char* text;
        int role;
        QStandardItem* expected;
    } cases[] = {
        // The recursive search enters "root" before it reaches the second row.
        {"shared", Qt::DisplayRole, tree.sharedChild},
        {"child", Qt::DisplayRole, tree.root->child(1)},
        {"root", Qt::DisplayRole, tree.root},
        {"s2", Qt::UserRole, tree.sharedTop},
        {"shared", Qt::UserRole, nullptr},
        {"Shared", Qt::DisplayRole, nullptr},
        {"share", Qt::DisplayRole, nullptr},
        // Only the first column is searched.
        {"column one", Qt::DisplayRole, nullptr},
    };
    for (const Case& c : cases) {
        const QModelIndex found = GBQModelSupport::FindByData(&tree.model, c.text, c.role);
        // A null expectation means no match, so the index must be invalid.
        if (c.expected)
            EXPECT_EQ(found, c.expected->index()) << c.text;
        else
            EXPECT_FALSE(found.isValid()) << c.text;
    }
}

// Depth-first order still checks a top-level row before the children of any later row, so "first"
// wins over the "shared" child under "parent".
TEST(GBQModelSupport, FindByDataFindsATopLevelRowBeforeALaterChild)
{
    QStandardItemModel model;
    auto* first = new QStandardItem(QStringLiteral("shared"));
    auto* parent = new QStandardItem(QStringLiteral("parent"));
    parent->appendRow(new QStandardItem(QStringLiteral("shared")));
    model.appendRow(first);
    model.appendRow(parent);
    EXPECT_EQ(GBQModelSupport::FindByData(&model, QStringLiteral("shared"), Qt::DisplayRole),
              first->index());
}

TEST(GBQModelSupport, FindByDataWithoutItemsOrModelGivesAnInvalidIndex)
{
    QStandardItemModel empty;
    EXPECT_FALSE(GBQModelSupport::FindByData(&empty, QStringLiteral("x"), Qt::DisplayRole)
                     .isValid());
    // A null model is expected to give an invalid index in the same way an empty model does.
    EXPECT_FALSE(GBQModelSupport::FindByData(nullptr, QStringLiteral("x"), Qt::DisplayRole)
                     .isValid());
}
