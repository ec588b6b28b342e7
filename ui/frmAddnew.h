#pragma once
#include "ui/frmEncoding.h"
