#pragma once

#include "engine/controls.h"
#include "engine/form.h"

namespace vexar {

// The About page: what the trainer does, level by level, and how to use it; "Меню" leads back.
class Справка : public Form {
  public:
    Справка(Context& context, const QString& logPath, QWidget* parent);

    void load() override;
    void arrange() override;

    Label* Label1;
    Button* Command1;
};

}  // namespace vexar
