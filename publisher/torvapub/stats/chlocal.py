"""ClickHouse servers of our own for tests, the benchmark and the demo: plain
processes with a configuration in a folder of the caller's, on the caller's
ports, never the system's service. `start` returns when the server answers;
`stop` ends it (SIGTERM, SIGKILL after a while)."""

import os
import signal
import subprocess
import time
import urllib.error
import urllib.request

SERVER = "/usr/sbin/clickhouse-server"
CLUSTER = "torva"

USERS = """<?xml version="1.0"?>
<yandex>
  <profiles><default><max_memory_usage>2000000000</max_memory_usage></default></profiles>
  <users>
    <default>
      <password></password>
      <networks><ip>127.0.0.1</ip></networks>
      <profile>default</profile>
      <quota>default</quota>
    </default>
  </users>
  <quotas><default><interval><duration>3600</duration><queries>0</queries><errors>0</errors>
    <result_rows>0</result_rows><read_rows>0</read_rows><execution_time>0</execution_time>
  </interval></default></quotas>
</yandex>
"""

CONFIG = """<?xml version="1.0"?>
<yandex>
  <logger><level>warning</level><log>{dir}/server.log</log><errorlog>{dir}/error.log</errorlog>
    <size>10M</size><count>2</count></logger>
  <listen_host>127.0.0.1</listen_host>
  <http_port>{http}</http_port>
  <tcp_port>{tcp}</tcp_port>
  <interserver_http_port>{inter}</interserver_http_port>
  <interserver_http_host>127.0.0.1</interserver_http_host>
  <path>{dir}/data/</path>
  <tmp_path>{dir}/tmp/</tmp_path>
  <user_files_path>{dir}/user_files/</user_files_path>
  <format_schema_path>{dir}/format_schemas/</format_schema_path>
  <users_config>users.xml</users_config>
  <default_profile>default</default_profile>
  <default_database>default</default_database>
  <max_connections>256</max_connections>
  <keep_alive_timeout>30</keep_alive_timeout>
  <max_concurrent_queries>64</max_concurrent_queries>
  <uncompressed_cache_size>67108864</uncompressed_cache_size>
  <mark_cache_size>67108864</mark_cache_size>
  <mlock_executable>false</mlock_executable>
  <remote_servers><{cluster}>{shards}</{cluster}></remote_servers>
</yandex>
"""


def answers(http_port, timeout=0.5):
    try:
        with urllib.request.urlopen("http://127.0.0.1:%d/ping" % http_port, timeout=timeout) as r:
            return r.read().strip() == b"Ok."
    except (OSError, urllib.error.URLError):
        return False


class Server:
    """One server: http_port for queries, tcp_port for its peers (shards)."""

    def __init__(self, folder, http_port, tcp_port, inter_port, shard_tcp_ports=()):
        self.folder = os.path.abspath(folder)
        self.http_port = http_port
        self.tcp_port = tcp_port
        self.inter_port = inter_port
        self.shard_tcp_ports = list(shard_tcp_ports) or [tcp_port]
        self.proc = None

    @property
    def url(self):
        return "http://127.0.0.1:%d" % self.http_port

    def write_config(self):
        os.makedirs(self.folder, exist_ok=True)
        shards = "".join("<shard><replica><host>127.0.0.1</host><port>%d</port></replica></shard>" % p
                         for p in self.shard_tcp_ports)
        with open(os.path.join(self.folder, "config.xml"), "w") as f:
            f.write(CONFIG.format(dir=self.folder, http=self.http_port, tcp=self.tcp_port,
                                  inter=self.inter_port, cluster=CLUSTER, shards=shards))
        with open(os.path.join(self.folder, "users.xml"), "w") as f:
            f.write(USERS)

    def start(self, wait=60.0):
        self.write_config()
        with open(os.path.join(self.folder, "stdout.log"), "ab") as log:
            self.proc = subprocess.Popen(
                [SERVER, "--config-file=" + os.path.join(self.folder, "config.xml")],
                cwd=self.folder, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                start_new_session=True)
        with open(os.path.join(self.folder, "server.pid"), "w") as f:
            f.write(str(self.proc.pid))
        deadline = time.time() + wait
        while not answers(self.http_port):
            if self.proc.poll() is not None:
                raise RuntimeError("clickhouse-server on %d ended with %s; see %s"
                                   % (self.http_port, self.proc.returncode, self.folder))
            if time.time() > deadline:
                self.stop()
                raise RuntimeError("clickhouse-server on %d did not answer" % self.http_port)
            time.sleep(0.1)
        return self

    def stop(self, kill=False):
        if not self.proc:
            return
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL if kill else signal.SIGTERM)
            try:
                self.proc.wait(30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc = None


def cluster(folder, base_port, count=2):
    """`count` servers on ports base_port.., each knowing all as shards of one cluster."""
    tcp = [base_port + 10 + i for i in range(count)]
    return [Server(os.path.join(folder, "shard%d" % i), base_port + i, tcp[i], base_port + 20 + i, tcp)
            for i in range(count)]
