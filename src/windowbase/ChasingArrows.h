#pragma once

#include <QBasicTimer>
#include <QProgressBar>

// The chasing-arrows busy indicator: two arrows that chase each other round
// a circle, a step of 30 degrees every kStepMs while the indicator is shown.
// It stays a progress bar without a range, so that it tells assistive tools
// that the window is busy.
class ChasingArrows : public QProgressBar {
    Q_OBJECT
public:
    static constexpr int kSteps = 12;
    static constexpr int kStepMs = 80;

    explicit ChasingArrows(QWidget *parent = nullptr);

    // The step shown, 0 to kSteps - 1.
    int step() const { return step_; }
    // Whether the arrows turn: exactly while the indicator is shown.
    bool isTurning() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer timer_;
    int step_ = 0;
};
