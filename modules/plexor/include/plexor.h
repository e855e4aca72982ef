// The scanner interface library in one include.
#pragma once

#include "plexor_actioninfo.h"
#include "plexor_buffer.h"
#include "plexor_gamma.h"
#include "plexor_readthread.h"
#include "plexor_statemachine.h"
#include "plexor_thread.h"
#include "plexor_vocabulary.h"
#include "plexor_messages.h"
#include "plexor_models.h"
#include "plexor_scannerset.h"
