#pragma once

#include "engine/controls.h"
#include "engine/form.h"

namespace vexar {

// The About page: what the trainer does, level by level, and how to use it; "Меню" leads back.
class AboutScreen : public Form {
    Q_OBJECT
  public:
    AboutScreen(Context& context, const QString& logPath, QWidget* parent);

    void load() override;
    void arrange() override;

    Label* textLabel;
    Button* menuButton;
};

}  // namespace vexar
