#pragma once

class QTranslator;

// The plug-in's translations for the user's interface language: the string
// files with prefix "CSP" and two Qt catalogues, Qt's own ("qt_<code>.qm")
// and the plug-in's ("Plugin_<code>.qm"), all from the plug-in's strings
// folder (special folder 22). The plug-in's catalogue is only used together
// with Qt's, so a half-translated interface never shows.
class GCSPUTranslators {
public:
    GCSPUTranslators();
    // Removes and deletes the plug-in's translator first, then Qt's. Only
    // what was installed is removed, and only while the application object
    // exists (without one nothing is installed).
    ~GCSPUTranslators();
    GCSPUTranslators(const GCSPUTranslators&) = delete;
    GCSPUTranslators& operator=(const GCSPUTranslators&) = delete;

private:
    QTranslator* mQtTranslator;
    QTranslator* mPluginTranslator;
    bool mQtInstalled;
    bool mPluginInstalled;
};
