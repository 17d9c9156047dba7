#pragma once
// Puts a recorder in place of the program's final exit while it lives, so a
// test can see EndProgram run without the test process ending; on
// destruction the exit and the normal (not ending) state come back.

#include <functional>

class EndProgramRecorder {
public:
    EndProgramRecorder();
    ~EndProgramRecorder();
    EndProgramRecorder(const EndProgramRecorder&) = delete;
    EndProgramRecorder& operator=(const EndProgramRecorder&) = delete;

    // Times the final exit was reached.
    int exits() const { return m_exits; }

private:
    std::function<void()> m_previous;
    int m_exits = 0;
};
