#pragma once

#include "separator/PropertyBag.h"

#include <cstdint>
#include <map>
#include <string>

namespace korvane {

// A window's saved design data for one control: what the control wrote, by property name.
class FormPropertyBag final : public rulework::PropertyBag {
  public:
    FormPropertyBag() = default;
    explicit FormPropertyBag(std::map<std::string, std::int64_t> values)
        : values_(std::move(values)) {}

    Status Read(const char* name, std::int64_t& value) override {
        auto it = values_.find(name);
        if (it == values_.end()) return Status::Missing;
        value = it->second;
        return Status::Stored;
    }
    bool Write(const char* name, std::int64_t value) override {
        values_[name] = value;
        return true;
    }

    const std::map<std::string, std::int64_t>& values() const { return values_; }

  private:
    std::map<std::string, std::int64_t> values_;
};

} // namespace korvane
