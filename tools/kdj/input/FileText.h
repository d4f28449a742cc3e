#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A whole file's text as UTF-8, without its byte-order mark (UTF-16 is
// converted, as is a file in `encoding` when one is named): a file's bytes are
// mapped into memory where the system can, read otherwise (a pipe, Windows).
// Throws InputError naming the path when the file cannot be read, or is not
// UTF-8 (nor UTF-16, nor of the named encoding).
class FileText {
public:
    explicit FileText(const std::string& path, const std::string& encoding = {});
    ~FileText();
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;

    std::string_view Text() const { return text_; }

private:
    void* mapped_ = nullptr;
    std::size_t mappedSize_ = 0;
    std::string owned_;
    std::string_view text_;
};
