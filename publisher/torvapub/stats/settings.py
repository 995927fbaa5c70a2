"""The deployment settings file the build takes, read by the build's own reader
(scripts/gen_deploy.py), so that the service and the installer agree."""

import os
import sys

from torvapub.errors import PublishError

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts")


def report_settings(path):
    """(report key bytes, string mask) of a settings file."""
    if SCRIPTS not in sys.path:
        sys.path.insert(0, SCRIPTS)
    import gen_deploy
    try:
        return gen_deploy.read_report_settings(path)
    except gen_deploy.SettingsError as e:
        raise PublishError(str(e))
