"""The one error a command reports to its user: a message, never a traceback."""


class PublishError(Exception):
    """A failure the user can act on. `str(error)` is the whole message, already
    prefixed with FILE:LINE where a place in a file is known."""

    def __init__(self, message, status=1):
        super().__init__(message)
        self.status = status
