/*
 * Tests GBQStringListModel, a string list model that is expected to add strings without
 * duplicates, to find rows by case-insensitive prefix, to remove rows only by its own indexes, and
 * to emit changed() after edits. A QSignalSpy on changed() counts that signal around each call.
 * Indexes from other models and an invalid index show that removal ignores them. Expected lists
 * are compared whole, so order is checked along with content.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStandardItemModel>

#include "GBQStringListModel.h"

TEST(GBQStringListModel, AddsEachStringOnceCaseSensitively)
{
    GBQStringListModel model;
    QSignalSpy changed(&model, SIGNAL(changed()));
    model.addString(QStringLiteral("x"));
    // A second identical add is ignored.
    model.addString(QStringLiteral("x"));
    EXPECT_EQ(model.stringList(), QStringList{QStringLiteral("x")});
    // Case matters for duplicates: "X" is a new entry.
    model.addString(QStringLiteral("X"));
    EXPECT_EQ(model.stringList(), (QStringList{QStringLiteral("x"), QStringLiteral("X")}));
    // Within one call, strings already present and repeats are skipped, and new ones are appended
    // in order, giving y then z.
    model.addStrings({QStringLiteral("y"), QStringLiteral("x"), QStringLiteral("z"), QStringLiteral("y")});
    EXPECT_EQ(model.stringList(), (QStringList{"x", "X", "y", "z"}));
    // At least four signals are required; how many one batch emits is left open.
    EXPECT_GE(changed.count(), 4);
}

TEST(GBQStringListModel, FindsTheFirstRowByCaseInsensitivePrefix)
{
    GBQStringListModel model({QStringLiteral("xyz"), QStringLiteral("Abc"), QStringLiteral("abd")});
    struct Case {
        QString value;
        int row;  // -1: none
    };
    // "ab" matches "Abc" at row 1 before "abd"; "bc" fails because only prefixes count; the empty
    // string matches the first row.
    const Case cases[] = {{"ab", 1}, {"ABD", 2}, {"x", 0}, {"q", -1}, {"bc", -1}, {"", 0}};
    for (const Case& c : cases) {
        const QModelIndex found = model.findString(c.value);
        EXPECT_EQ(found.isValid() ? found.row() : -1, c.row) << c.value.toStdString();
    }
}

TEST(GBQStringListModel, RemovesExactlyTheRowsGiven)
{
    GBQStringListModel model({"r0", "r1", "r2", "r3", "r4"});
    QSignalSpy changed(&model, SIGNAL(changed()));
    // The rows are given out of order (1, 3, 2), yet exactly those three go, with one changed()
    // each.
    model.removeIndexes({model.index(1, 0), model.index(3, 0), model.index(2, 0)});
    EXPECT_EQ(model.stringList(), (QStringList{"r0", "r4"}));
    EXPECT_EQ(changed.count(), 3);
    // removeString is expected to ignore case: "R4" removes "r4".
    model.removeString(QStringLiteral("R4"));
    EXPECT_EQ(model.stringList(), QStringList{"r0"});
    // An unknown string is no error and changes nothing.
    model.removeString(QStringLiteral("none"));
    EXPECT_EQ(model.stringList(), QStringList{"r0"});
}

TEST(GBQStringListModel, AnIndexOfAnotherModelRemovesNothing)
{
    GBQStringListModel model({"a", "b", "c"});
    QStandardItemModel other(3, 1);
    GBQStringListModel sibling({"p", "q", "r"});
    QSignalSpy changed(&model, SIGNAL(changed()));
    model.removeIndex(other.index(1, 0));
    model.removeIndex(sibling.index(2, 0));
    model.removeIndex(QModelIndex());
    // Indexes from a QStandardItemModel, from another GBQStringListModel of the same size, and an
    // invalid index must all be refused, even though those rows exist in this model.
    model.removeIndexes({sibling.index(0, 0), other.index(2, 0)});
    EXPECT_EQ(model.stringList(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(sibling.stringList(), (QStringList{"p", "q", "r"}));
    EXPECT_EQ(changed.count(), 0);
}

TEST(GBQStringListModel, EveryChangeEmitsChanged)
{
    GBQStringListModel model({"b", "a", "c"});
    QSignalSpy changed(&model, SIGNAL(changed()));
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The steps run in turn on the same model, so the list changes as they go; "set the list"
    // leaves only "q", and "add" then appends "new".
    const Step steps[] = {
        {"sort", [&] { model.sortAscending(); }},
        {"set data", [&] { model.setData(model.index(0, 0), QStringLiteral("z")); }},
        {"insert rows", [&] { model.insertRows(1, 2); }},
        {"remove rows", [&] { model.removeRows(0, 1); }},
        {"move rows", [&] { model.moveRows(QModelIndex(), 0, 1, QModelIndex(), 3); }},
        {"set the list", [&] { model.setStringList({"q"}); }},
        {"header", [&] { emit model.headerDataChanged(Qt::Horizontal, 0, 0); }},
        {"add", [&] { model.addString(QStringLiteral("new")); }},
    };
    for (const Step& s : steps) {
        const int before = changed.count();
        s.act();
        EXPECT_GT(changed.count(), before) << s.what;
    }
    EXPECT_EQ(model.stringList(), (QStringList{"q", "new"}));
}
