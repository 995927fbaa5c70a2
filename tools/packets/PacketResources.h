#pragma once
// Resource ids of the test packets.

#define IDR_STANDIN_PRODUCT 101
