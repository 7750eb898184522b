#pragma once
#include <QDataStream>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>

namespace Quorvel {

// A small in-memory tree: each node has a key, a value, named attributes and
// ordered children, which it owns. Key comparisons are exact.
//
// Stream form of a node, with the stream's own settings (Qt's defaults: big-
// endian integers, a QString as a 32-bit byte count and UTF-16 units, all bits
// set for a null string): key, value, the attribute count (qint32), name and
// value of each attribute in ascending order of name, the child count
// (qint32), then each child in this same form.
class GBQTree {
public:
    // Deeper nesting is refused when reading: a corrupt stream must not
    // exhaust the stack.
    static constexpr int kMaxDepth = 1000;

    GBQTree() = default;
    GBQTree(const QString& key, const QString& value);
    // Deep: copies key, value and every descendant, but no attributes at any
    // level.
    GBQTree(const GBQTree& other);
    // Takes key, value and attributes of `other`, and copies of its children
    // made as the copy constructor makes them. The old children are deleted
    // only afterwards, so a node may be assigned itself or a descendant.
    GBQTree& operator=(const GBQTree& other);
    virtual ~GBQTree();

    const QString& GetKey() const { return mKey; }
    void SetKey(const QString& key) { mKey = key; }
    const QString& GetValue() const { return mValue; }
    void SetValue(const QString& value) { mValue = value; }

    int GetAttributesCount() const { return mAttributes.size(); }
    bool HasAttribute(const QString& name) const { return mAttributes.contains(name); }
    QString Attribute(const QString& name, const QString& defaultValue = QString()) const;
    void SetAttribute(const QString& name, const QString& value);

    int GetChildrenCount() const { return mChildren.size(); }
    // A new child appended after the others; the node owns it.
    GBQTree* AddChild(const QString& key, const QString& value = QString());
    // The children with this key, in order; all children for an empty key.
    QList<GBQTree*> ChildNodes(const QString& key = QString()) const;
    // The first or last child with this key (any child for an empty key), or
    // null.
    GBQTree* FirstChildElement(const QString& key = QString()) const;
    GBQTree* LastChildElement(const QString& key = QString()) const;
    bool HasChildElement(const QString& key = QString()) const;
    // Every descendant (not the node itself) with this key, or every one for
    // an empty key, in depth-first pre-order.
    QList<GBQTree*> ElementsByKey(const QString& key = QString()) const;

    // Equal keys, values and attributes, and children equal pairwise in order.
    bool Equals(const GBQTree& other) const;
    bool Equals(const GBQTree* other) const { return Equals(*other); }

    void Serialize(QDataStream& stream) const;
    // Reads one node into this one: key and value are replaced, attributes
    // set (others stay) and children appended after the existing ones.
    // Reading stops at the first read past the end (a child cut short is
    // dropped) and at nesting deeper than kMaxDepth, which marks the stream
    // as corrupt.
    void Deserialize(QDataStream& stream);

private:
    void DeleteChildren();
    void CollectByKey(const QString& key, QList<GBQTree*>& found) const;
    void Deserialize(QDataStream& stream, int depth);

    QString mKey;
    QString mValue;
    QList<GBQTree*> mChildren;
    QMap<QString, QString> mAttributes;
};

}  // namespace Quorvel
