#pragma once
// Element handles: process-wide unique positive integers that stand for
// elements wherever a pointer could outlive its element (parent links, the
// host's hovered and pressed elements, notifications). 0 is no element.

using VxHandle = unsigned int;
