// A drag of 10,000 file paths: the kit's file-table data written and read
// back, against Qt's own file drag (QMimeData::setUrls and urls) of the same
// paths, as a widget would make it instead.
#include <benchmark/benchmark.h>

#include <QMimeData>
#include <QString>
#include <QUrl>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "GASCIIEncoding.h"
#include "GBufferSupport.h"
#include "GPathName.h"
#include "GPlatformEncodingFactory.h"
#include "GQStringSupport.h"
#include "GQUISupport.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "GWinAnsiEncoding.h"
#include "PWinPlatformEncodingFactory.h"

namespace {

const int cPaths = 10000;

void StartTextServices()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    static char pattern[] = "/tmp/standin-bench-XXXXXX";
    setenv("STANDIN_ROOT", mkdtemp(pattern), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(pattern, ignored);
    });
    GPlatformEncodingFactory::SetInstance(new PWinPlatformEncodingFactory);
    GUnicodeEncoding::Initialize();
    GASCIIEncoding::SetInstance(new GASCIIEncoding);
    GUnicodeEncoding::SetInstance(new GUnicodeEncoding);
    GUTF8Encoding::SetInstance(new GUTF8Encoding);
    GWinAnsiEncoding::SetInstance(new GWinAnsiEncoding);
    GBufferSupport::SetLineEnding(true, true);
}

// Paths of a document folder, some with accents, as both sides take them.
struct DragPaths {
    GTable<GPathName> framework;
    QList<QUrl> urls;
};

const DragPaths& Paths()
{
    static DragPaths paths;
    if (paths.framework.GetCount() > 0)
        return paths;
    StartTextServices();
    const QString root = QString::fromLocal8Bit(qgetenv("STANDIN_ROOT")) + QStringLiteral("/drive_c");
    for (int i = 0; i < cPaths; ++i) {
        const QString posix = root + QStringLiteral("/Projekte/Ausgabe %1/Seite \u00e9t\u00e9 %2.pdf")
                                         .arg(i / 100)
                                         .arg(i);
        paths.framework.Append(GQStringSupport::ToGPathName(posix, true));
        paths.urls.append(QUrl::fromLocalFile(posix));
    }
    return paths;
}

void FileTableDrag(benchmark::State& state)
{
    const DragPaths& paths = Paths();
    for (auto _ : state) {
        std::unique_ptr<QMimeData> data(GQUISupport::CreateFileTableMimeData(paths.framework));
        GTable<GPathName> read;
        GQUISupport::ReadFileTableMimeData(data.get(), read);
        if (read.GetCount() != cPaths)
            state.SkipWithError("paths lost");
        benchmark::DoNotOptimize(read.GetData());
    }
}
BENCHMARK(FileTableDrag)->Unit(benchmark::kMillisecond);

void QtUrlDrag(benchmark::State& state)
{
    const DragPaths& paths = Paths();
    for (auto _ : state) {
        QMimeData data;
        data.setUrls(paths.urls);
        const QList<QUrl> read = data.urls();
        if (read.size() != cPaths)
            state.SkipWithError("paths lost");
        benchmark::DoNotOptimize(read.first());
    }
}
BENCHMARK(QtUrlDrag)->Unit(benchmark::kMillisecond);

}  // namespace
