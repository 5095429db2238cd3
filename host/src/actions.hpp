#pragma once
// The actions of the API on the data folder and its snapshots.

#include "api_wire.hpp"
#include "lifetime.hpp"

// Performs one decoded request and gives the reply to send.
ApiReply perform(const ApiRequest& request, const HostValues& host, Lifetime& lifetime);
