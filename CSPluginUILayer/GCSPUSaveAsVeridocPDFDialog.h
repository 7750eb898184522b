#pragma once
#include "GQUIWindow.h"

class GQUICollapsibleFrame;
class GString;
class GVPTSaveAsTool;
class GZUSPDFSettingsAdjWdt;
template <class T>
class GTable;
class QButtonGroup;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The modal "Export to Ostrane" dialog: one of the registered Ostranes, the
// pages, and, when the Ostrane allows it, the bleed and marks pane in a
// collapsed "Options" frame. OK runs the whole export before the dialog
// closes; while Alt is held OK reads "Remove" and takes the selected Ostrane
// off the plug-in's list instead. The last selection is kept in the plug-in's
// preference file (module -3).
//
// No exception leaves a slot or key handler: a registry or package failure
// is shown in an error box and the dialog stays usable; a selection whose
// package failed keeps OK disabled, as the tool then holds no properties.
class GCSPUSaveAsVeridocPDFDialog : public GQUIWindow {
    Q_OBJECT

public:
    // The tool is not owned.
    GCSPUSaveAsVeridocPDFDialog(const GString& title, GVPTSaveAsTool* tool);
    ~GCSPUSaveAsVeridocPDFDialog() override;

    // Lists the Ostranes anew, sorted by display text, and selects the
    // stored one (else the first).
    void FillOstraneList();
    // The page range (when chosen) and the pane's values into the tool's
    // properties, then signal 106: the export runs now.
    void AcceptSettings();
    void RemoveSelectedOstrane();

public slots:
    void OkOrRemoveClicked();
    void OnPDFSettingsSelectionChanged(int inIndex);
    void OnRadioGroupClicked(int inButtonId);
    void OnCollapsibleButtonClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // The registry's names; a seam for tests of a registry that changes
    // between the listing and the look-ups.
    virtual bool GetOstraneNames(GTable<GString>& names);

private:
    void BuildLayout();
    void BuildOptionsFrame();
    void SelectOstrane(int index);
    QPushButton* OkButton() const;
    // The error box of a failure caught in a slot or handler.
    void ShowFailure(const GString& description);

    GVPTSaveAsTool* mTool;
    QComboBox* mOstraneCombo;
    QRadioButton* mAllButton;
    QRadioButton* mRangeButton;
    QLineEdit* mRangeEdit;
    QDialogButtonBox* mButtonBox;
    QLabel* mMessageLabel;
    bool mAltDown;
    GQUICollapsibleFrame* mOptionsFrame;
    GZUSPDFSettingsAdjWdt* mSettingsPane;
    QButtonGroup* mRadioGroup;
};
