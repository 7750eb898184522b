#include "EncodingOracle.h"

#include <QProcess>

QVector<OracleResult> RunEncodingOracle(const QString& mode, const QVector<QByteArray>& inputs)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-I"), QString::fromUtf8(ENCODING_ORACLE), mode});
    if (!python.waitForStarted(10000))
        return {};
    for (const QByteArray& input : inputs)
        python.write(input.toHex() + '\n');
    python.closeWriteChannel();
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    QVector<OracleResult> results;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        if (line.startsWith('='))
            results.push_back(QByteArray::fromHex(line.mid(1)));
        else if (line == "-")
            results.push_back(std::nullopt);
    }
    return results.size() == inputs.size() ? results : QVector<OracleResult>();
}
