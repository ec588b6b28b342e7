#pragma once
#include "ui/CustomTextDialog.h"
