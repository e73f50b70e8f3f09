#pragma once

#include <QDir>
#include <QTemporaryDir>

namespace vexar::test {

// One temporary folder that gives each test case a fresh folder of its own inside it, made on the spot.
class FreshFolders {
  public:
    bool isValid() const { return root_.isValid(); }
    QString next() {
        const QString made = root_.filePath(QString::number(++made_));
        QDir().mkpath(made);
        return made;
    }

  private:
    QTemporaryDir root_;
    int made_ = 0;
};

}  // namespace vexar::test
