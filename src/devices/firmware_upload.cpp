/*
 * Uploads a firmware file over a serial port on a detached thread. upload starts uploader with
 * copies of the page's arguments and returns null at once. uploader opens the port, then streams
 * the file in chunks, draining and pausing after each. Completion goes to the page through
 * page::Out, and a failure through report_thread_failure.
 */
#include "devices/firmware_upload.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <thread>

#include "common/failure.h"
#include "common/page_calls.h"
#include "devices/port_arguments.h"
#include "devices/serial_port.h"
#include "devices/thread_failure.h"

namespace quorvel::devices {
namespace {

// A firmware file read as raw bytes, chunk by chunk.
class FirmwareFile {
 public:
  // fd_ is set before the check, so a failed open throws from the constructor and the destructor
  // never runs on -1.
  explicit FirmwareFile(const std::string& path) : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) throw_os_error(path);
  }
  ~FirmwareFile() { ::close(fd_); }
  FirmwareFile(const FirmwareFile&) = delete;
  FirmwareFile& operator=(const FirmwareFile&) = delete;

  // The next at most size bytes; fewer only at the end of the file.
  std::string read_chunk(size_t size) {
    std::string chunk(size, '\0');
    size_t filled = 0;
    while (filled < size) {
      const ssize_t got = ::read(fd_, chunk.data() + filled, size - filled);
      // A return of 0 means end of file and leaves a short or empty chunk; an interrupted read is
      // retried.
      if (got == 0) break;
      if (got < 0) {
        if (errno == EINTR) continue;
        throw_os_error(path_);
      }
      filled += static_cast<size_t>(got);
    }
    chunk.resize(filled);
    return chunk;
  }

 private:
  std::string path_;
  int fd_;
};

std::string firmware_path(const json& firmware) {
  // A value that is not text is named by its JSON dump: firmware 5 gives "firmware path must be
  // text, not 5".
  if (!firmware.is_string()) throw std::invalid_argument("firmware path must be text, not " + firmware.dump());
  return firmware.get<std::string>();
}

void stream_file(SerialPort& port, const std::string& path) {
  FirmwareFile file(path);
  // The loop stops at the first empty chunk, so an empty file writes nothing and still counts as a
  // complete upload.
  for (std::string chunk = file.read_chunk(kChunkSize); !chunk.empty(); chunk = file.read_chunk(kChunkSize)) {
    port.write(chunk);
    port.drain();
    std::this_thread::sleep_for(kChunkPause);
  }
}

}  // namespace

void uploader(const json& port, const json& baud, const json& firmware) {
  try {
    // The port is opened before the firmware argument is checked, so a bad port is reported even
    // when the firmware path is also wrong.
    SerialPort serial(port_name(port), PortSettings{line_speed(baud), std::nullopt});
    stream_file(serial, firmware_path(firmware));
    page::Out("Upload complete.");
  } catch (const std::exception& failure) {
    report_thread_failure(failure, "got error");
  } catch (...) {
    // not a failure with a text; the thread just ends
  }
}

json upload(const json& port, const json& baud, const json& firmware) {
  // std::thread copies the JSON arguments, so the thread does not depend on the caller's values
  // once upload returns; results reach the page only through page calls.
  std::thread(uploader, port, baud, firmware).detach();
  return nullptr;
}

}  // namespace quorvel::devices
