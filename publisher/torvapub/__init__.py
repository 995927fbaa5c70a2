"""The publisher side of the installer: toolkit and statistics service."""
