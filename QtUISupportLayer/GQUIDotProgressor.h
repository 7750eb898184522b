#pragma once
#include <QChar>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class GQUIDotProgressItem;
class QLabel;

// The stages of a multi-step operation as a row of dots with captions. The
// current stage blinks, a stage left behind turns dark green, and a stage the
// caller marks as failed (state 3) cannot be left. Once a caption is too wide
// for the row, every caption becomes its dot's tool tip and one line under
// the row shows the caption of the current stage.
//
// Stage indices run from 0 in every call. Stages only move forward; Reset
// returns to no current stage.
class GQUIDotProgressor : public QWidget {
    Q_OBJECT

public:
    // Colour mode.
    explicit GQUIDotProgressor(QWidget* parent);
    // Image mode: one image for each state 0 to 4.
    GQUIDotProgressor(const QImage& pending, const QImage& current, const QImage& marked,
                      const QImage& failed, const QImage& done, QWidget* parent);

    // The number of stages after adding, or -1 when the widget's layout has
    // been replaced by one that is not a grid. The symbol is unused in image
    // mode.
    int AddStage(const QChar& symbol, const QString& caption, const QVariant& data);
    // Moves forward to `index`, finishing the current stage; false for an
    // index not ahead of the current one or past the last, and when the
    // current stage has failed.
    bool SetCurrentStage(int index);
    // Gives the current stage a state and shows its caption in the caption
    // line; nothing without a current stage.
    void SetCurrentStageState(int state);
    // Every stage pending, none current.
    void Reset();

    // The first stage whose data equals `value`, for role Qt::UserRole only;
    // else -1.
    int FindStage(const QVariant& value, int role) const;
    // The stage's data for role Qt::UserRole; an invalid value otherwise.
    QVariant GetStageData(int index, int role) const;
    // Empty for an index out of range.
    QString GetStageCaption(int index) const;

signals:
    void StageChanged();

private:
    struct Stage {
        GQUIDotProgressItem* item;
        QVariant data;
    };

    void BuildGrid();
    bool IsStage(int index) const;
    void EnterCompactMode();
    int SpacingForColumns() const;

    int mCurrentStage;
    QList<Stage> mStages;
    QList<QImage> mImages;
    int mColumnWidth;
    int mStageCount;
    QLabel* mCaptionLabel;
    bool mCompact;
};
