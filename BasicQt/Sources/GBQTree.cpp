#include "GBQTree.h"

namespace Quorvel {

GBQTree::GBQTree(const QString& key, const QString& value) : mKey(key), mValue(value) {}

GBQTree::GBQTree(const GBQTree& other) : mKey(other.mKey), mValue(other.mValue)
{
    for (const GBQTree* child : other.mChildren)
        mChildren.append(new GBQTree(*child));
}

GBQTree& GBQTree::operator=(const GBQTree& other)
{
    // Copies first: `other` may be this node or lie below it.
    QList<GBQTree*> children;
    for (const GBQTree* child : other.mChildren)
        children.append(new GBQTree(*child));
    const QString key = other.mKey;
    const QString value = other.mValue;
    const QMap<QString, QString> attributes = other.mAttributes;
    DeleteChildren();
    mKey = key;
    mValue = value;
    mAttributes = attributes;
    mChildren = children;
    return *this;
}

GBQTree::~GBQTree()
{
    DeleteChildren();
}

void GBQTree::DeleteChildren()
{
    const QList<GBQTree*> children = mChildren;
    mChildren.clear();
    qDeleteAll(children);
}

QString GBQTree::Attribute(const QString& name, const QString& defaultValue) const
{
    return mAttributes.value(name, defaultValue);
}

void GBQTree::SetAttribute(const QString& name, const QString& value)
{
    mAttributes.insert(name, value);
}

GBQTree* GBQTree::AddChild(const QString& key, const QString& value)
{
    GBQTree* child = new GBQTree(key, value);
    mChildren.append(child);
    return child;
}

QList<GBQTree*> GBQTree::ChildNodes(const QString& key) const
{
    if (key.isEmpty())
        return mChildren;
    QList<GBQTree*> found;
    for (GBQTree* child : mChildren)
        if (child->mKey == key)
            found.append(child);
    return found;
}

GBQTree* GBQTree::FirstChildElement(const QString& key) const
{
    for (GBQTree* child : mChildren)
        if (key.isEmpty() || child->mKey == key)
            return child;
    return nullptr;
}

GBQTree* GBQTree::LastChildElement(const QString& key) const
{
    for (auto it = mChildren.crbegin(); it != mChildren.crend(); ++it)
        if (key.isEmpty() || (*it)->mKey == key)
            return *it;
    return nullptr;
}

bool GBQTree::HasChildElement(const QString& key) const
{
    return FirstChildElement(key) != nullptr;
}

QList<GBQTree*> GBQTree::ElementsByKey(const QString& key) const
{
    QList<GBQTree*> found;
    CollectByKey(key, found);
    return found;
}

void GBQTree::CollectByKey(const QString& key, QList<GBQTree*>& found) const
{
    for (GBQTree* child : mChildren) {
        if (key.isEmpty() || child->mKey == key)
            found.append(child);
        child->CollectByKey(key, found);
    }
}

bool GBQTree::Equals(const GBQTree& other) const
{
    if (mKey != other.mKey || mValue != other.mValue ||
        mAttributes.size() != other.mAttributes.size())
        return false;
    for (auto it = mAttributes.cbegin(); it != mAttributes.cend(); ++it) {
        const auto found = other.mAttributes.constFind(it.key());
        if (found == other.mAttributes.cend() || found.value() != it.value())
            return false;
    }
    if (mChildren.size() != other.mChildren.size())
        return false;
    for (int i = 0; i < mChildren.size(); ++i)
        if (!mChildren[i]->Equals(*other.mChildren[i]))
            return false;
    return true;
}

void GBQTree::Serialize(QDataStream& stream) const
{
    stream << mKey << mValue << qint32(mAttributes.size());
    for (auto it = mAttributes.cbegin(); it != mAttributes.cend(); ++it)
        stream << it.key() << it.value();
    stream << qint32(mChildren.size());
    for (const GBQTree* child : mChildren)
        child->Serialize(stream);
}

void GBQTree::Deserialize(QDataStream& stream)
{
    Deserialize(stream, 0);
}

void GBQTree::Deserialize(QDataStream& stream, int depth)
{
    if (depth > kMaxDepth) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    QString key;
    QString value;
    stream >> key >> value;
    if (stream.status() != QDataStream::Ok)
        return;
    mKey = key;
    mValue = value;

    qint32 count = 0;
    stream >> count;
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString name;
        QString attribute;
        stream >> name >> attribute;
        if (stream.status() == QDataStream::Ok)
            mAttributes.insert(name, attribute);
    }

    count = 0;
    if (stream.status() == QDataStream::Ok)
        stream >> count;
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        GBQTree* child = new GBQTree;
        child->Deserialize(stream, depth + 1);
        if (stream.status() != QDataStream::Ok) {
            delete child;
            break;
        }
        mChildren.append(child);
    }
}

}  // namespace Quorvel
