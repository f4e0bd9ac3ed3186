#pragma once

#include "pass/PassFields.h"

#include <map>
#include <string>

// The six fields a pass reads, held here: the window's start texts and the
// given manual values, which a test changes with setText.
class TestFields : public PassFields {
public:
    explicit TestFields(bool manual, std::string step = "0.1", std::string left = "1",
                        std::string right = "1")
        : m_manual(manual), m_texts{{PassField::suradnicaX, "x"},
                                    {PassField::suradnicaY, "y"},
                                    {PassField::uhol, "uhol"},
                                    {PassField::dlzkaKroku, std::move(step)},
                                    {PassField::uholDolava, std::move(left)},
                                    {PassField::uholDoprava, std::move(right)}} {}
    std::string text(PassField f) const override {
        const auto it = m_texts.find(f);
        return it == m_texts.end() ? std::string() : it->second;
    }
    void setText(PassField f, const std::string& t) override { m_texts[f] = t; }
    bool manual() const override { return m_manual; }
    // The robot's start, as typed.
    void setStart(const std::string& x, const std::string& y, const std::string& heading) {
        setText(PassField::suradnicaX, x);
        setText(PassField::suradnicaY, y);
        setText(PassField::uhol, heading);
    }

private:
    bool m_manual;
    std::map<PassField, std::string> m_texts;
};
