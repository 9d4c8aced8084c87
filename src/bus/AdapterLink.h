#pragma once

#include <memory>
#include <string>

namespace korvane {

// The byte stream to a GPIB adapter that is driven with "++" commands: a TCP connection to a
// network adapter or a serial line to a USB one. Blocking, with time limits in real seconds,
// because the adapter is a real device on the other end whatever clock the bench runs on.
class AdapterLink {
  public:
    virtual ~AdapterLink() = default;
    // Writes all bytes; false when the link is broken.
    virtual bool write(const std::string& bytes) = 0;
    // Appends what arrives within the time limit (at least one byte, or none when the limit
    // passed); false when the link is broken (the other end closed or an I/O error).
    virtual bool read(std::string& into, double seconds) = 0;
    // What the link is connected to, for messages.
    virtual std::string name() const = 0;
};

// Opens the link that an adapter address names: "HOST", "HOST:PORT" (TCP, port 1234 when
// none is given) or a device path beginning with "/" or "COM" (a serial line at 115200 8N1).
// Returns nullptr with error set when the adapter cannot be reached within connectSeconds.
std::unique_ptr<AdapterLink> OpenAdapterLink(const std::string& address, double connectSeconds,
                                             std::string& error);

// The TCP port of a network adapter when its address names none.
inline constexpr int AdapterDefaultPort = 1234;

} // namespace korvane
