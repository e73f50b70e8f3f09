#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

namespace vexar {

// The media service's own message box about a command it could not carry out. It is shown over the
// program's window without waiting, so the screen that sent the command goes on. Enter, Space and Esc
// close it. While it is up it holds the keyboard where the window held it (the keys would otherwise
// go to the window, which the box blocks), and gives it back when it closes; the keys typed into it,
// the release of the one that closed it included, never reach the screens.
class MediaErrorBox : public QObject {
    Q_OBJECT
  public:
    explicit MediaErrorBox(QWidget* window);
    ~MediaErrorBox() override;

    void show(const QString& message);  // a box already up shows the newest message
    QMessageBox* box() const { return box_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void holdKeyboardInBox();
    void closed();

    QPointer<QWidget> window_;
    QPointer<QMessageBox> box_;
    QPointer<QWidget> keyboardHolder_;  // the widget that held the keyboard before the box
    QSet<quint32> keysInBox_;           // pressed while the box had them, not yet released
    int grabAttempts_ = 0;
    bool filtering_ = false;
};

}  // namespace vexar
