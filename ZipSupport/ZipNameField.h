#pragma once
#include <QByteArray>
#include <QString>

namespace Quorvel {

// Entry names as the ZIP layer reads them. The maker's writers store the full
// Unicode name in an extra-field record of their own beside an OEM code-page
// name in the header:
//
//   offset 0  2 bytes  identifier 0xD3 0xD7
//   offset 2  4 bytes  data length L, signed, big-endian (counts the mark)
//   offset 6  L bytes  the UTF-8 byte-order mark EF BB BF, then the name
//
// That layout differs from the standard extra-field records (16-bit
// little-endian identifier and length), so a scan over another tool's records
// normally stops at the first of them and the header name is used; other
// tools in turn find the record malformed. This layer's writers therefore
// store the same record in the standard layout (identifier 0xD3 0xD7, that
// is 0xD7D3, a 16-bit little-endian length, then the mark and the name), and
// the scan reads both. The two cannot be mistaken for each other: the mark
// starts at offset 4 in the one and at offset 6 in the other.
class ZipNameField {
public:
    // Scans the records of an extra field for a name record, in either
    // layout. True with the name (the UTF-8 reading of the data after the
    // mark, up to a NUL; it may be empty) when one is found before the scan
    // stops: at the end of the data, at a record cut short, or at a length
    // above the field's length minus 2 (compared unsigned). Records are
    // stepped over in the maker's layout.
    static bool ReadNameField(const char* data, int length, QString& name);

    // The name of an entry from its header name bytes and its extra field:
    // the name record's text when it has one; with an empty one, or none, the
    // header name up to its first NUL (as UTF-8 after an empty record, as
    // UTF-8 when valid, else in the system's OEM code page), made valid for
    // the local file system.
    static QString DecodeName(const QByteArray& headerName, const QByteArray& extraField);

    // What the writers store for an entry name: the one name record of the
    // extra field (local and central alike), in the standard layout, or
    // nothing for a name too long for a 16-bit length; and the header name, which is
    // the name made valid for the local file system in the system's OEM code
    // page, "_" standing for every character the code page lacks.
    static QByteArray MakeNameField(const QString& name);
    static QByteArray HeaderName(const QString& name);
};

}  // namespace Quorvel
