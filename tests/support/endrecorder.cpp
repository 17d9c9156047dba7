/*
 * Puts a counting exit in place while alive, then restores the previous exit and clears the ending
 * state.
 */
#include "endrecorder.h"

#include "shell/endprogram.h"

EndProgramRecorder::EndProgramRecorder() {
    m_previous = SetEndProgramExit([this] { ++m_exits; });
}

EndProgramRecorder::~EndProgramRecorder() {
    SetEndProgramExit(std::move(m_previous));
    ResetEnding();
}
