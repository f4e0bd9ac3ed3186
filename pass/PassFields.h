#pragma once

#include <string>

// The window fields a drawing pass reads and the calibration rewrites.
enum class PassField { suradnicaX, suradnicaY, uhol, dlzkaKroku, uholDolava, uholDoprava };

class PassFields {
public:
    virtual ~PassFields() = default;
    virtual std::string text(PassField field) const = 0;
    virtual void setText(PassField field, const std::string& text) = 0;
    // The "manuálne nastavenie" check box.
    virtual bool manual() const = 0;
};
