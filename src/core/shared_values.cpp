#include "core/shared_values.h"

std::string StartDirectory;
std::string StartDrive;
int TopEntry = 1;
