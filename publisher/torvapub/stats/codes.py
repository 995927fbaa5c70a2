"""What the installer's action codes and result codes mean, for the funnel's
names and the failure table. The texts follow the installer's own code
tables: the controller's steps, the configuration, the conditions, the
downloader and the module loader."""

# The install funnel in the order a machine passes it. Steps that carry a
# result count only the machines whose result was 0 (the step succeeded).
FUNNEL = [
    (1, "installer started", False),
    (6, "window shown", False),
    (11, "configuration fetched", True),
    (21, "rules passed", True),
    (31, "packets downloaded", True),
    (7, "install clicked", False),
    (41, "packets verified", True),
    (51, "packets installed", True),
    (71, "product installed and started", False),
]

ACTIONS = {
    0: "controller initialised",
    1: "installer started",
    2: "elevation prompt cancelled",
    3: "elevation retried",
    4: "elevation retry declined",
    5: "restarted elevated",
    6: "window shown",
    7: "install clicked",
    8: "leaving confirmed",
    11: "configuration fetched",
    20: "rules check begun",
    21: "rules checked",
    30: "download begun",
    31: "packets downloaded",
    40: "verification begun",
    41: "packets verified",
    50: "packet install begun",
    51: "packets installed",
    60: "check item begun",
    61: "check item evaluated",
    71: "product installed and started",
    72: "install failed",
    100: "installer finished",
}

RESULTS = {
    # configuration
    50: "the configuration was not fetched (transfer error, status other than 200, empty body)",
    100: "the configuration is not a well-formed document",
    101: "the configuration decoded to nothing (not Base64 of whole RSA blocks, or bad padding)",
    # matching and conditions
    150: "no usable try node for the id",
    200: "the condition does not hold",
    201: "no configuration loaded, or no expression",
    202: "the condition expression is malformed",
    204: "the condition expression holds a character it may not hold",
    206: "no usable node for the environment check",
    207: "check item not found",
    # downloads, verification and install
    51: "empty download address or path",
    53: "the transfer ended well but the file does not exist",
    250: "the download failed; the file was deleted",
    251: "MD5 mismatch while verifying",
    252: "path macro expansion failed",
    253: "unusable packet entry",
    254: "no usable node for download or verification",
    255: "no transfer handle for the resumable download",
    256: "address, path or transfer handle missing",
    257: "the header probe failed",
    258: "the target file could not be created",
    259: "no slice completed the file within 605 slices",
    260: "the headers carry no usable Content-Length",
    305: "MD5 mismatch before installing a packet",
    306: "no usable node for installing",
    # module loader
    302: "module type neither dll nor exe",
    303: "preparing the packet failed",
    304: "unusable packet entry",
    311: "loading the DLL failed",
    312: "the DLL has no such export",
    313: "starting the executable failed in all three ways",
    314: "empty executable path",
    315: "executable file missing",
    # uninstall interval
    352: "uninstall interval not yet elapsed",
}

# Values that mean something else on the final report than as step results.
FINAL = {
    1: "the product was already installed when the window opened",
    10: "the run ended without the product installed",
}


def action_name(action):
    return ACTIONS.get(action, "action %d" % action)


def meaning(action, value):
    if action == 100 and value in FINAL:
        return FINAL[value]
    return RESULTS.get(value, "unknown result code %d" % value)
