#pragma once
// A file-size limit (a user's or an administrator's "ulimit -f") must not end
// the program: by default the system ends a program whose write crosses it.

// Called once at start-up: a write past the limit then fails with the
// system's reason ("File too large", EFBIG), as on a full disk, and the
// caller reports it.
void IgnoreFileSizeSignal();
