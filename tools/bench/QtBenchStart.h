#pragma once

// For the benchmarks of the widget kit, once per process: a fresh stand-in
// sandbox as STANDIN_ROOT (removed at exit), the framework's core layer, and
// a QApplication on Qt's offscreen platform unless another platform is set.
void StartQtBenchOnce();

// Only the QApplication on Qt's offscreen platform (unless another platform
// is set), once per process, for benchmarks that start no framework.
void StartOffscreenApplicationOnce();
