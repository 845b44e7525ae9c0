// A skin kit for tests: keeps every call as a line of text and installs itself while it lives.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/skin_kit.h"

namespace qinghe::test {

class RecordingSkinKit final : public SkinKit {
  public:
    RecordingSkinKit() : previous_(install_skin_kit(this)) {}
    ~RecordingSkinKit() override { install_skin_kit(previous_); }
    RecordingSkinKit(const RecordingSkinKit&) = delete;
    RecordingSkinKit& operator=(const RecordingSkinKit&) = delete;

    // "attach 7", "shadow on", "hue 10 0 0"
    void attach_style(int number) override {
        calls.append(u"attach "_qs + QString::number(number));
    }
    void set_shadow(bool on) override { calls.append(on ? u"shadow on"_qs : u"shadow off"_qs); }
    void adjust_hue(int hue, int saturation, int brightness) override {
        calls.append(QStringLiteral("hue %1 %2 %3").arg(hue).arg(saturation).arg(brightness));
    }

    QStringList calls;

  private:
    SkinKit* previous_;
};

}  // namespace qinghe::test
