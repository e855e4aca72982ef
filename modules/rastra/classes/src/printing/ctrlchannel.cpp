// The control channel base: its operations go to the concrete channel.
#include "rastra_ctrlchannel.h"

CICtrlChannel::CICtrlChannel() = default;

CICtrlChannel::~CICtrlChannel() = default;
