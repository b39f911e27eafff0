#pragma once

#include <QWidget>

// The mini window that stands in for the iconized main window. (A first
// version: a small window whose button brings the main window back.)
class IconizeWindow : public QWidget {
    Q_OBJECT
public:
    // The open mini window, or a new one (opening it sets App.chiusura).
    static IconizeWindow *instance();
    // The open mini window, or nullptr; creates nothing.
    static IconizeWindow *existing();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    IconizeWindow();
};
