// The library's common part (StdAfx.obj).
#include "Stdafx.h"
