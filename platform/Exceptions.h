// The platform's exception classes: every error the program reports is one of these.
#pragma once

#include <string>

class Exception {
public:
    explicit Exception(std::wstring message) : Message(std::move(message)) {}
    virtual ~Exception() = default;
    std::wstring Message;
};

// The system refused a resource (a window, an icon in the notification area ...).
class EOutOfResources : public Exception {
    using Exception::Exception;
};

// Reading failed: a file, or a component while the window's design data was being applied.
class EReadError : public Exception {
    using Exception::Exception;
};

class EClipboardException : public Exception {
    using Exception::Exception;
};

class EFOpenError : public Exception {
    using Exception::Exception;
};

class EFCreateError : public Exception {
    using Exception::Exception;
};

class EWriteError : public Exception {
    using Exception::Exception;
};
