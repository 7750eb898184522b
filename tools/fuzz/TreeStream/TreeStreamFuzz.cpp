// The key/value tree's stream reader over arbitrary bytes. Every node read
// took at least its 16 bytes of empty strings and counts, so the tree never
// outgrows the input; whatever was read writes out and reads back equal.
#include <QByteArray>
#include <QDataStream>

#include <cstdlib>

#include "FuzzSupport.h"
#include "GBQTree.h"

namespace {

qint64 CountNodes(const Quorvel::GBQTree& tree)
{
    qint64 count = 1;
    for (const Quorvel::GBQTree* child : tree.ChildNodes())
        count += CountNodes(*child);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QDataStream in(bytes);
    Quorvel::GBQTree tree;
    tree.Deserialize(in);
    if (CountNodes(tree) > qint64(size / 16) + 1)
        std::abort();

    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        tree.Serialize(out);
    }
    QDataStream again(written);
    Quorvel::GBQTree reread;
    reread.Deserialize(again);
    if (again.status() != QDataStream::Ok || !again.atEnd() || !reread.Equals(tree))
        std::abort();
    return 0;
}
