#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

// Runs Tests/encoding_oracle.py (Python's codecs, unicodedata and
// email.header) on the inputs and gives one result per input: bytes as they
// are, texts as UTF-8, nothing where Python refused the input. An empty vector
// when Python could not be run.
using OracleResult = std::optional<QByteArray>;
QVector<OracleResult> RunEncodingOracle(const QString& mode, const QVector<QByteArray>& inputs);
