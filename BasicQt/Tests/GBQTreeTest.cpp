// The key/value tree: lookups, equality, copies and assignment, and the
// stream form, whose bytes an independent Python reader of the layout checks.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>

#include <functional>
#include <memory>

#include "GBQTree.h"
#include "TestSandbox.h"

using Quorvel::GBQTree;

namespace {

QStringList Keys(const QList<GBQTree*>& nodes)
{
    QStringList keys;
    for (const GBQTree* node : nodes)
        keys << node->GetKey();
    return keys;
}

QByteArray Serialized(const GBQTree& tree)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    tree.Serialize(stream);
    return bytes;
}

// A root "doc" = "v" with attributes b, a and children item(x) { sub },
// note (null value) and item(y).
std::unique_ptr<GBQTree> Sample()
{
    auto root = std::make_unique<GBQTree>("doc", "v");
    root->SetAttribute("b", "2");
    root->SetAttribute("a", QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
    GBQTree* first = root->AddChild("item", "x");
    first->SetAttribute("id", "1");
    first->AddChild("sub", "");
    root->AddChild("note", QString());
    root->AddChild("item", "y");
    return root;
}

// The Python reader's JSON of the serialized bytes, or an error text.
QJsonDocument ReadWithPython(const QByteArray& bytes, QString& error)
{
    const QString path = QString::fromStdString(TestSandboxRoot()) + "/tree.bin";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        error = "cannot write " + path;
        return {};
    }
    file.close();
    QProcess python;
    python.start("python3", {"-I", TREE_STREAM_READER, path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        error = QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput());
}

TEST(GBQTree, SerializedBytesFollowTheStreamLayout)
{
    QString error;
    const QJsonDocument read = ReadWithPython(Serialized(*Sample()), error);
    ASSERT_FALSE(read.isNull()) << error.toStdString();
    // Attributes in ascending order of name, a null value as null.
    const QJsonDocument expected = QJsonDocument::fromJson(R"({
        "key": "doc", "value": "v",
        "attributes": [["a", "\u00e9t\u00e9"], ["b", "2"]],
        "children": [
            {"key": "item", "value": "x", "attributes": [["id", "1"]],
             "children": [{"key": "sub", "value": "", "attributes": [], "children": []}]},
            {"key": "note", "value": null, "attributes": [], "children": []},
            {"key": "item", "value": "y", "attributes": [], "children": []}
        ]})");
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(read, expected) << read.toJson().toStdString();
}

TEST(GBQTree, SerializedBytesOfALeaf)
{
    GBQTree leaf("K", QString());
    EXPECT_EQ(Serialized(leaf).toHex(),
              QByteArray("00000002004b"
                         "ffffffff"
                         "00000000"
                         "00000000"));
}

TEST(GBQTree, RoundTripGivesAnEqualTree)
{
    const auto original = Sample();
    QByteArray bytes = Serialized(*original);
    QDataStream in(bytes);
    GBQTree read;
    read.Deserialize(in);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_TRUE(in.atEnd());
    EXPECT_TRUE(read.Equals(*original));
    EXPECT_TRUE(original->Equals(&read));
    EXPECT_EQ(read.Attribute("a"), original->Attribute("a"));
    EXPECT_EQ(Keys(read.ElementsByKey()), QStringList({"item", "sub", "note", "item"}));
}

TEST(GBQTree, DeserializeAddsToTheNode)
{
    GBQTree source("new", "nv");
    source.SetAttribute("shared", "from-stream");
    source.SetAttribute("streamed", "s");
    source.AddChild("c3");
    QByteArray bytes = Serialized(source);

    GBQTree target("old", "ov");
    target.SetAttribute("shared", "mine");
    target.SetAttribute("own", "kept");
    target.AddChild("c1");
    target.AddChild("c2");
    QDataStream in(bytes);
    target.Deserialize(in);

    EXPECT_EQ(target.GetKey(), "new");
    EXPECT_EQ(target.GetValue(), "nv");
    EXPECT_EQ(Keys(target.ChildNodes()), QStringList({"c1", "c2", "c3"}));
    EXPECT_EQ(target.GetAttributesCount(), 3);
    EXPECT_EQ(target.Attribute("own"), "kept");
    EXPECT_EQ(target.Attribute("shared"), "from-stream");
    EXPECT_EQ(target.Attribute("streamed"), "s");
}

// key "k", value "v", then the given counts and nothing more.
QByteArray CutAfterCounts(qint32 attributes, qint32 children, bool withChildCount)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << QString("k") << QString("v") << attributes;
    if (withChildCount)
        out << children;
    return bytes;
}

TEST(GBQTree, TruncatedStreamWithHugeCountsStopsAtTheEnd)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"children", CutAfterCounts(0, 0x7FFFFFFF, true)},
        {"attributes", CutAfterCounts(0x7FFFFFFF, 0, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.bytes;
        QDataStream in(bytes);
        GBQTree tree("before", "b");
        tree.AddChild("kept");
        tree.Deserialize(in);
        EXPECT_EQ(in.status(), QDataStream::ReadPastEnd);
        EXPECT_EQ(tree.GetKey(), "k");
        EXPECT_EQ(tree.GetAttributesCount(), 0);
        EXPECT_EQ(Keys(tree.ChildNodes()), QStringList({"kept"}));
    }
}

TEST(GBQTree, ChildCutShortIsDropped)
{
    GBQTree source("root", "");
    source.AddChild("whole", "1");
    source.AddChild("cut", "2")->AddChild("deep", "3");
    QByteArray bytes = Serialized(source);
    bytes.chop(3);
    QDataStream in(bytes);
    GBQTree read;
    read.Deserialize(in);
    EXPECT_EQ(in.status(), QDataStream::ReadPastEnd);
    EXPECT_EQ(Keys(read.ChildNodes()), QStringList({"whole"}));
}

TEST(GBQTree, EmptyStreamLeavesTheNodeAlone)
{
    QByteArray bytes;
    QDataStream in(bytes);
    GBQTree tree("k", "v");
    tree.Deserialize(in);
    EXPECT_EQ(in.status(), QDataStream::ReadPastEnd);
    EXPECT_EQ(tree.GetKey(), "k");
    EXPECT_EQ(tree.GetValue(), "v");
}

// A chain of `levels` nodes below the root, written as the stream form.
QByteArray Chain(int levels)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    for (int i = 0; i <= levels; ++i)
        out << QString("n") << QString() << qint32(0) << qint32(i < levels ? 1 : 0);
    return bytes;
}

int Depth(const GBQTree& tree)
{
    int depth = 0;
    for (const GBQTree* node = &tree; node->GetChildrenCount() > 0; node = node->FirstChildElement())
        ++depth;
    return depth;
}

TEST(GBQTree, NestingIsBounded)
{
    {
        QByteArray bytes = Chain(GBQTree::kMaxDepth);
        QDataStream in(bytes);
        GBQTree tree;
        tree.Deserialize(in);
        EXPECT_EQ(in.status(), QDataStream::Ok);
        EXPECT_EQ(Depth(tree), GBQTree::kMaxDepth);
        EXPECT_TRUE(tree.Equals(GBQTree(tree)));
    }
    {
        QByteArray bytes = Chain(GBQTree::kMaxDepth + 1);
        QDataStream in(bytes);
        GBQTree tree;
        tree.Deserialize(in);
        EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);
        EXPECT_LT(Depth(tree), GBQTree::kMaxDepth);
    }
}

TEST(GBQTree, EqualityLooksAtEveryPart)
{
    const auto base = Sample();
    EXPECT_TRUE(base->Equals(*Sample()));
    const std::pair<const char*, std::function<void(GBQTree&)>> changes[] = {
        {"key", [](GBQTree& t) { t.SetKey("other"); }},
        {"value", [](GBQTree& t) { t.SetValue("other"); }},
        {"key case", [](GBQTree& t) { t.SetKey("DOC"); }},
        {"attribute value", [](GBQTree& t) { t.SetAttribute("b", "3"); }},
        {"extra attribute", [](GBQTree& t) { t.SetAttribute("c", ""); }},
        {"extra child", [](GBQTree& t) { t.AddChild("item", "y"); }},
        {"grandchild value", [](GBQTree& t) { t.FirstChildElement()->FirstChildElement()->SetValue("z"); }},
        {"child attribute", [](GBQTree& t) { t.FirstChildElement()->SetAttribute("id", "2"); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.first);
        const auto changed = Sample();
        change.second(*changed);
        EXPECT_FALSE(base->Equals(*changed));
        EXPECT_FALSE(changed->Equals(base.get()));
    }
    // Same attribute count, other names.
    GBQTree left("k", "v"), right("k", "v");
    left.SetAttribute("a", "1");
    right.SetAttribute("b", "1");
    EXPECT_FALSE(left.Equals(right));
}

TEST(GBQTree, LookupsByKey)
{
    GBQTree root("root", "");
    GBQTree* a = root.AddChild("A", "1");
    a->AddChild("A1", "");
    a->AddChild("X", "inner");
    GBQTree* b = root.AddChild("B", "");
    b->AddChild("X", "deep")->AddChild("X", "deeper");
    GBQTree* lastA = root.AddChild("A", "2");

    EXPECT_EQ(Keys(root.ElementsByKey()), QStringList({"A", "A1", "X", "B", "X", "X", "A"}));
    QStringList xValues;
    for (const GBQTree* node : root.ElementsByKey("X"))
        xValues << node->GetValue();
    EXPECT_EQ(xValues, QStringList({"inner", "deep", "deeper"}));
    EXPECT_TRUE(root.ElementsByKey("root").isEmpty());

    EXPECT_EQ(root.FirstChildElement("A"), a);
    EXPECT_EQ(root.LastChildElement("A"), lastA);
    EXPECT_EQ(root.FirstChildElement(), a);
    EXPECT_EQ(root.LastChildElement(), lastA);
    EXPECT_EQ(root.FirstChildElement("X"), nullptr);
    EXPECT_EQ(root.FirstChildElement("a"), nullptr);
    EXPECT_TRUE(root.HasChildElement("B"));
    EXPECT_FALSE(root.HasChildElement("A1"));
    EXPECT_EQ(root.ChildNodes("A"), QList<GBQTree*>({a, lastA}));
    EXPECT_EQ(root.ChildNodes().size(), 3);

    GBQTree leaf;
    EXPECT_EQ(leaf.FirstChildElement(), nullptr);
    EXPECT_EQ(leaf.LastChildElement(), nullptr);
    EXPECT_FALSE(leaf.HasChildElement());
}

TEST(GBQTree, AttributesAndDefaults)
{
    GBQTree node;
    EXPECT_TRUE(node.GetKey().isEmpty());
    EXPECT_EQ(node.Attribute("x", "fallback"), "fallback");
    node.SetAttribute("x", "1");
    node.SetAttribute("x", "2");
    EXPECT_EQ(node.GetAttributesCount(), 1);
    EXPECT_TRUE(node.HasAttribute("x"));
    EXPECT_FALSE(node.HasAttribute("X"));
    EXPECT_EQ(node.Attribute("x", "fallback"), "2");
}

TEST(GBQTree, CopyIsDeepAndCarriesNoAttributes)
{
    const auto original = Sample();
    GBQTree copy(*original);
    EXPECT_EQ(copy.GetAttributesCount(), 0);
    EXPECT_EQ(copy.FirstChildElement()->GetAttributesCount(), 0);
    EXPECT_EQ(Keys(copy.ElementsByKey()), QStringList({"item", "sub", "note", "item"}));
    EXPECT_NE(copy.FirstChildElement(), original->FirstChildElement());
    copy.FirstChildElement()->SetValue("changed");
    EXPECT_EQ(original->FirstChildElement()->GetValue(), "x");
}

TEST(GBQTree, AssignmentTakesAttributesAndCopiesChildren)
{
    const auto source = Sample();
    GBQTree target("t", "tv");
    target.AddChild("old");
    target = *source;
    EXPECT_EQ(target.GetKey(), "doc");
    EXPECT_EQ(target.Attribute("b"), "2");
    EXPECT_EQ(Keys(target.ChildNodes()), QStringList({"item", "note", "item"}));
    EXPECT_NE(target.FirstChildElement(), source->FirstChildElement());
    // Children are copied as the copy constructor copies them.
    EXPECT_EQ(target.FirstChildElement()->GetAttributesCount(), 0);
}

TEST(GBQTree, AssignmentFromItselfOrADescendant)
{
    auto tree = Sample();
    GBQTree& self = *tree;
    *tree = self;
    EXPECT_EQ(tree->GetKey(), "doc");
    EXPECT_EQ(Keys(tree->ElementsByKey()), QStringList({"item", "sub", "note", "item"}));

    // Self-assignment copied the children as the copy constructor does.
    EXPECT_EQ(tree->Attribute("b"), "2");
    EXPECT_EQ(tree->FirstChildElement()->GetAttributesCount(), 0);

    tree = Sample();
    *tree = *tree->FirstChildElement();
    EXPECT_EQ(tree->GetKey(), "item");
    EXPECT_EQ(tree->GetValue(), "x");
    EXPECT_EQ(tree->Attribute("id"), "1");
    EXPECT_EQ(Keys(tree->ElementsByKey()), QStringList({"sub"}));
}

}  // namespace
