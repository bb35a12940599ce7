// The one open file of the system services: a record file with its record
// buffer, or a text file read field by field (the operations are in system.h).
#pragma once

enum class OpenFile { None, Record, Text };

OpenFile OpenFileKind();
